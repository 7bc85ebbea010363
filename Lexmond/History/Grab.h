#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace Lexmond {

// One thing the grabber copied: recognised text, or a code's contents.
struct Grab {
    QUuid id;
    QString text;
    QDateTime date;
    // For a code, the display name of its kind ("QR code"); none for text.
    std::optional<QString> codeKind;

    // A new grab with a new id, made now.
    static Grab make(const QString& text, std::optional<QString> codeKind = std::nullopt);

    // The history file's form: "id" (upper-case UUID), "text", "date"
    // (seconds since 1 January 2001 UTC, fractions kept) and "codeKind",
    // left out for text.
    QJsonObject toJson() const;
    // None unless "id", "text" and "date" are there with their types;
    // "codeKind" may be absent or null; other keys are ignored.
    static std::optional<Grab> fromJson(const QJsonValue& value);

    friend bool operator==(const Grab&, const Grab&) = default;
};

} // namespace Lexmond
