#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

#include <QUrl>

namespace Platform {
class Clipboard;
}

namespace Leafrin {

// "Copy the words": the PDF's text put on the clipboard it is given. A
// document with almost no text layer (a scan) is read by text recognition
// instead. The system clipboard takes the words on the main thread; when it
// will not take them (another program keeps it), the job fails.
struct WordsJob {
    static constexpr int maxTextPages = 60;
    static constexpr int maxScanPages = 20;
    // A text layer shorter than this is taken for a scan.
    static constexpr int scanBelow = 20;

    static ToolKit::FileJobResult copyWords(const QUrl& file, Platform::Clipboard& clipboard);

    // The pieces between white space and line breaks.
    static int wordCount(const QString& text);
    // User-perceived characters, as a person counts them.
    static int characterCount(const QString& text);
};

} // namespace Leafrin
