#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

#include "Platform/Clipboard/Clipboard.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace Lexmond {

// The notch's "Read the words": reads the words in one dropped picture and
// copies them, one printed line per line, in reading order with columns.
struct ReadJob {
    // Blocking; runs on a worker thread. Puts the text on the clipboard and
    // gives a summary quoting the first line; nothing is written to disk, so
    // there is nothing to undo. Throws ToolKit::FileJobError, with
    // notCopiedMessage() when the clipboard would not take the words.
    static ToolKit::FileJobResult run(const QList<QUrl>& files, Platform::Clipboard& clipboard);

    // The first line between quotation marks, cut to 36 characters with "…".
    static QString summary(const QString& text);

    static constexpr int summaryLength = 36;
    // The failure when another program keeps the clipboard.
    static QString notCopiedMessage();
};

} // namespace Lexmond
