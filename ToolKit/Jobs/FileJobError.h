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
    // A job that failed after part of it was done, and that could not put
    // that part back (a move that left part of its original behind): its
    // failure must not be told as one that changed nothing.
    static FileJobError partlyDone(QString message)
    {
        FileJobError error(std::move(message));
        error.m_partlyDone = true;
        return error;
    }

    const std::optional<QString>& errorDescription() const { return m_message; }
    QString message() const { return m_message.value_or(QString()); }
    bool isPartlyDone() const { return m_partlyDone; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const FileJobError& a, const FileJobError& b)
    {
        return a.m_message == b.m_message && a.m_partlyDone == b.m_partlyDone;
    }

private:
    std::optional<QString> m_message;
    QByteArray m_utf8;
    bool m_partlyDone = false;
};

} // namespace ToolKit
