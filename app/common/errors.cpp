#include "errors.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <new>

namespace keltora {

FormatError::FormatError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString FormatError::description() const
{
    return m_message;
}

OperationError::OperationError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString errorDescription(const std::exception& error)
{
    if (const auto* format = dynamic_cast<const FormatError*>(&error))
        return format->description();
    if (const auto* operation = dynamic_cast<const OperationError*>(&error))
        return operation->message();
    // A library's own type names ("std::bad_alloc", "[json.exception.type_error.302]") mean
    // nothing to the person reading the message.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("There is not enough memory to finish this.");
    static const QRegularExpression typeTag(QStringLiteral(R"(^\s*\[[A-Za-z_.]+\.\d+\]\s*)"));
    QString text = QString::fromUtf8(error.what());
    text.remove(typeTag);
    if (text.isEmpty() || text.contains(QLatin1String("::"))) {
        // The library's text stays on standard error for whoever looks into it.
        qWarning("Unexpected error: %s", error.what());
        return QStringLiteral("An unexpected error stopped this.");
    }
    return text;
}

} // namespace keltora
