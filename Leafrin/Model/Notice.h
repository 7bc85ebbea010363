#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Leafrin {

// The workbench's one-line message. Every notice gets a new id, so the same
// words shown twice still count as a new message.
struct Notice {
    QUuid id = QUuid::createUuid();
    QString text;
    std::optional<QUrl> reveal;  // a file just written, offered in the file manager
    bool isError = false;

    static Notice error(const QString& text) { return {QUuid::createUuid(), text, std::nullopt, true}; }
    static Notice saved(const QString& text, const std::optional<QUrl>& reveal)
    {
        return {QUuid::createUuid(), text, reveal, false};
    }
};

} // namespace Leafrin
