#include "text_field.h"

namespace keltora {

TextField::TextField(QString key, QObject* parent)
    : QObject(parent)
    , m_key(std::move(key))
{
}

void TextField::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed(m_text);
}

} // namespace keltora
