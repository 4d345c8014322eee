#include "errors.h"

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

namespace {

// "[json.exception.type_error.302] type must be string" without its leading tag. Read by hand:
// failures are described on the calculation's own threads too.
QString withoutTypeTag(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'['))
        return text;
    const qsizetype close = trimmed.indexOf(u']');
    const qsizetype dot = trimmed.lastIndexOf(u'.', close);
    if (close < 0 || dot <= 1 || dot + 1 >= close)
        return text;
    for (qsizetype i = 1; i < dot; ++i) {
        const QChar c = trimmed[i];
        if (!(c.isLetter() && c.unicode() < 128) && c != u'_' && c != u'.')
            return text;
    }
    for (qsizetype i = dot + 1; i < close; ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return text;
    }
    return trimmed.mid(close + 1).trimmed();
}

} // namespace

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
    QString text = withoutTypeTag(QString::fromUtf8(error.what()));
    if (text.isEmpty() || text.contains(QLatin1String("::"))) {
        // The library's text stays on standard error for whoever looks into it.
        qWarning("Unexpected error: %s", error.what());
        return QStringLiteral("An unexpected error stopped this.");
    }
    return text;
}

} // namespace keltora
