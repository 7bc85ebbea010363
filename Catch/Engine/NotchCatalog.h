#pragma once

#include "Catch/Engine/CatchJob.h"

#include <QString>
#include <optional>

namespace Catch {

// What each known job looks like on its tile: the little preview played on
// the user's own file, the byte limit a fitting job counts down to, the hint
// line under the tile and the tile's tint. Pure; callable from any thread.
struct NotchCatalog {
    struct Preview {
        enum class Kind { format, counter, resize, squeeze, cutout, pin, page, pen, read, frame, glyph };

        Kind kind = Kind::glyph;
        QString text;       // format: the new type label; resize: the size gone to
        qint64 limit = 0;   // counter: bytes

        static Preview format(const QString& to) { return {Kind::format, to, 0}; }
        static Preview counter(qint64 limit) { return {Kind::counter, {}, limit}; }
        static Preview resize(const QString& to) { return {Kind::resize, to, 0}; }
        static Preview plain(Kind kind) { return {kind, {}, 0}; }

        friend bool operator==(const Preview&, const Preview&) = default;
    };

    static Preview preview(const CatchJob& job);
    // The byte limit of a job that fits files under a size ("photrel.fit-200kb"
    // gives 200,000; a megabyte is a million bytes); none for other jobs.
    static std::optional<qint64> limit(const QString& id);
    // The line under the tile; empty when the tile shows none.
    static QString hint(const CatchJob& job);
    // The tint of the tile at an index, as 0xRRGGBB.
    static quint32 tint(int index);
};

} // namespace Catch
