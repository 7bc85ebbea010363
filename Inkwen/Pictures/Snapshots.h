#pragma once

#include <QSize>
#include <QString>

namespace Platform {
class Clipboard;
}

namespace Inkwen {

class Editor;

// The pictures `kesp --snapshot` asks of the editor: the sample screenshot,
// 33 window pictures in a fixed series of states, the save panel's format
// chooser in the light and the dark theme, and what the editor exports. One
// line on standard output a picture.
struct Snapshots {
    static constexpr QSize windowSize{1120, 740};
    static constexpr QSize smallestSize{900, 600};

    // True when every picture was written.
    static bool write(const QString& directory);
    // The editor's window content (flat, as pictures are drawn) at the content
    // size, at two pixels a point, once its layouts have settled. Prints
    // "Wrote <path> (W × H pt)", "Failed to render <path>" or "Failed to
    // write <path>".
    static bool writeWindow(Editor& editor, const QString& path, QSize size, Platform::Clipboard& clipboard);
    // The format chooser in the light ("coral") or dark ("midnight") theme.
    static bool writeFormatPicker(const QString& path, const QString& theme);
};

} // namespace Inkwen
