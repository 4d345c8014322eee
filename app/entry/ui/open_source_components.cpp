#include "open_source_components.h"

#include "common/asset_paths.h"
#include "common/errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>
#include <zlib.h>

namespace keltora {

namespace {

QByteArray readLegalFile(const QString& name)
{
    QFile file(assetPath(QStringLiteral("assets/legal/") + name));
    if (!file.open(QIODevice::ReadOnly))
        throw OperationError(QStringLiteral("The licence file %1 could not be read.").arg(name));
    return file.readAll();
}

QString resolvedVersion(QString version)
{
    version.replace(QStringLiteral("{qt}"), QString::fromLatin1(qVersion()));
    version.replace(QStringLiteral("{zlib}"), QString::fromLatin1(zlibVersion()));
    version.replace(QStringLiteral("{qpdf}"), QStringLiteral(KELTORA_QPDF_VERSION));
    version.replace(QStringLiteral("{nlohmann-json}"),
        QStringLiteral("%1.%2.%3")
            .arg(NLOHMANN_JSON_VERSION_MAJOR)
            .arg(NLOHMANN_JSON_VERSION_MINOR)
            .arg(NLOHMANN_JSON_VERSION_PATCH));
    return version;
}

} // namespace

OpenSourceNotices readOpenSourceNotices()
{
    QJsonParseError error;
    const QJsonDocument list = QJsonDocument::fromJson(readLegalFile(QStringLiteral("components.json")), &error);
    if (error.error != QJsonParseError::NoError || !list.isObject())
        throw OperationError(QStringLiteral("The list of open-source components is damaged."));
    OpenSourceNotices notices;
    notices.about = list[QStringLiteral("about")].toString();
    for (const QJsonValue& entry : list[QStringLiteral("components")].toArray()) {
        OpenSourceComponent component;
        component.name = entry[QStringLiteral("name")].toString();
        component.detail = entry[QStringLiteral("detail")].toString();
        component.version = resolvedVersion(entry[QStringLiteral("version")].toString());
        component.licence = entry[QStringLiteral("licence")].toString();
        QStringList texts;
        for (const QJsonValue& file : entry[QStringLiteral("files")].toArray())
            texts.append(QString::fromUtf8(readLegalFile(QStringLiteral("licenses/") + file.toString())));
        component.licenceText = texts.join(QStringLiteral("\n\n"));
        notices.components.push_back(std::move(component));
    }
    return notices;
}

} // namespace keltora
