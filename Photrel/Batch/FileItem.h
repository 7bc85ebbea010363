#pragma once

#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace Photrel {

// One picture in the converter's list, with where it stands in conversion.
struct FileItem {
    // What a finished conversion wrote.
    struct Output {
        QUrl url;
        qint64 bytes = 0;
        qint64 originalBytes = 0;   // the item's size just before the conversion
        int width = 0;
        int height = 0;
        QString formatName;          // "JPEG", "PNG", "HEIC", "WebP" or "AVIF"
        std::optional<qint64> missedLimit;

        friend bool operator==(const Output&, const Output&) = default;
    };

    enum class State { waiting, working, done, failed };

    QUuid id;
    QUrl url;
    qint64 bytes = 0;
    std::optional<int> width;        // upright, both none when unreadable
    std::optional<int> height;
    QString formatName;
    State state = State::waiting;
    std::optional<Output> output;    // set exactly when state is done
    QString failure;                 // the message, when state is failed
    std::optional<QUrl> lastOutput;  // the file the last conversion wrote
    // That file's size and modification time when it was written: it is
    // written over again only while both are unchanged.
    qint64 lastOutputBytes = -1;
    qint64 lastOutputModified = -1;
    // Converted in place of its original: the item is its new file, done
    // for good, and a later settings change does not convert it again.
    bool replaced = false;

    // An item for a picture this computer can read, or none.
    static std::optional<FileItem> make(const QUrl& url);

    // The short type name of a file ("JPEG", "HEIC", ...), from its type,
    // else its extension in upper case.
    static QString formatNameOf(const QString& type, const QUrl& url);

    // The file types the picture decoder reads (names like "public.jpeg").
    static const QSet<QString>& readableTypes();

    // The file's type by its name; empty when unknown.
    static QString typeOf(const QUrl& url);

    bool hasOutput() const { return state == State::done; }

    friend bool operator==(const FileItem&, const FileItem&) = default;
};

} // namespace Photrel
