#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace keltora {

// A validation error of our own: its description is its message, as the user reads it.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString& message);
    QString message() const { return m_message; }
    QString description() const;

private:
    QString m_message;
};

// Any other failure whose description is its own text (a file that cannot be written, ...).
class OperationError : public std::runtime_error
{
public:
    explicit OperationError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The text a screen shows behind its prefix for an error caught from an operation: always words
// for the user, never the name of an exception type.
QString errorDescription(const std::exception& error);

} // namespace keltora
