#pragma once

#include <QObject>
#include <QString>

namespace keltora {

// One input of the survey job: exactly the text the user typed, observable by every screen.
class TextField : public QObject
{
    Q_OBJECT
public:
    explicit TextField(QString key, QObject* parent = nullptr);

    const QString& key() const { return m_key; }
    const QString& text() const { return m_text; }
    void setText(const QString& text);

Q_SIGNALS:
    void changed(const QString& text);

private:
    QString m_key;
    QString m_text;
};

} // namespace keltora
