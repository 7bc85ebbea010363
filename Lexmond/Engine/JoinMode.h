#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Lexmond {

// How the lines of a grab become the copied text.
enum class JoinMode {
    lines,      // every line on its own line; blocks follow without a blank line
    smart,      // each block rebuilt into paragraphs; blocks apart by a blank line
    paragraph,  // all lines of all blocks as one paragraph
};

struct JoinModes {
    // In the order the settings list them.
    static QList<JoinMode> all();
    // "lines", "smart", "paragraph".
    static QString raw(JoinMode mode);
    // Exactly a raw value; none for any other text.
    static std::optional<JoinMode> from(const QString& raw);
};

} // namespace Lexmond
