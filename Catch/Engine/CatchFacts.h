#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

namespace Catch {

// The few facts about a set of dragged files that the ranking needs.
struct CatchFacts {
    enum class Kind { image, pdf, movie, audio, archive, folder, other };

    qint64 count = 0;
    qint64 biggest = 0;            // bytes of the largest file; folders by their own size
    QSet<QString> extensions;      // lower-cased; "" for a name without one
    QSet<Kind> kinds;
    bool screenshot = false;       // at least one file, and every file a screenshot

    CatchFacts() = default;
    CatchFacts(qint64 count, qint64 biggest, QSet<QString> extensions, QSet<Kind> kinds, bool screenshot)
        : count(count), biggest(biggest), extensions(std::move(extensions)), kinds(std::move(kinds)),
          screenshot(screenshot)
    {
    }
    // Works the facts out from the files; never fails (an unreadable file
    // counts 0 bytes and takes the kind its name gives).
    explicit CatchFacts(const QList<QUrl>& files);

    static Kind kind(const QUrl& of);
    static bool isScreenshot(const QUrl& file);

    // "image", "pdf", ...
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);

    friend bool operator==(const CatchFacts&, const CatchFacts&) = default;
};

inline size_t qHash(CatchFacts::Kind kind, size_t seed = 0) { return ::qHash(int(kind), seed); }

} // namespace Catch
