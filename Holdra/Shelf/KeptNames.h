#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace Holdra {

// The names the shelf gives the files it keeps itself (dropped text, pictures
// and links). Characters are what a reader sees as one character (grapheme
// clusters), never bytes or code units.
struct KeptNames {
    // Free text made into a file name without extension: colons and slashes
    // become hyphens, runs of white space and control characters one space,
    // leading points go, and a name longer than limit characters is cut at
    // its last space within them (when that keeps at least half) or else at
    // limit. A name is also kept within maxBytes of UTF-8, cut between
    // characters, so it always fits a file system's 255-byte names together
    // with its number and extension. Empty: the fallback.
    static QString safeFileName(const QString& text, const QString& fallback, int limit);

    // The first non-empty line of (trimmed) text, made safe: "Text" when none.
    static QString textBaseName(const QString& trimmed);

    // "base.ext", or "base 2.ext", "base 3.ext", ... : the first whose
    // lower-cased form is not among the taken (lower-cased) names.
    static QString freeName(const QString& base, const QString& extension, const QSet<QString>& takenLowerCase);

    // A SHA-256 digest as 64 lower-case hexadecimal digits.
    static QString hexDigest(const QByteArray& digest);

    // How many characters (grapheme clusters) the text has.
    static int characterCount(const QString& text);

    static constexpr int limit = 40;
    static constexpr int maxBytes = 200;
};

} // namespace Holdra
