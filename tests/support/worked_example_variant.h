#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace keltora::test {

// The worked example's survey file with the given members replaced or added, written to a new
// file in the folder; its path, or an empty text when it could not be written.
inline QString workedExampleVariant(const QTemporaryDir& folder, const nlohmann::ordered_json& members)
{
    QFile source(QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(source.readAll().toStdString());
    for (const auto& [key, value] : members.items())
        file[key] = value;
    const QString path
        = folder.filePath(QStringLiteral("variant%1.klt").arg(qHash(QString::fromStdString(members.dump()))));
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return {};
    target.write(QByteArray::fromStdString(file.dump()));
    return path;
}

} // namespace keltora::test
