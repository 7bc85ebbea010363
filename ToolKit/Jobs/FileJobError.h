#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace ToolKit {

// The one error a file job throws; its message is shown to the user unchanged.
// It is the only exception type the program uses.
class FileJobError : public std::exception {
public:
    explicit FileJobError(QString message)
        : m_message(std::move(message)), m_utf8(m_message->toUtf8())
    {
    }

    const std::optional<QString>& errorDescription() const { return m_message; }
    QString message() const { return m_message.value_or(QString()); }
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const FileJobError& a, const FileJobError& b) { return a.m_message == b.m_message; }

private:
    std::optional<QString> m_message;
    QByteArray m_utf8;
};

} // namespace ToolKit
