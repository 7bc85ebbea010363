#include "Leafrin/Jobs/WordsJob.h"

#include "Leafrin/Jobs/JobFiles.h"
#include "Leafrin/Jobs/ScanReader.h"
#include "Platform/Clipboard/Clipboard.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QLocale>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace Leafrin {

int WordsJob::wordCount(const QString& text)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

int WordsJob::characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

ToolKit::FileJobResult WordsJob::copyWords(const QUrl& file, Platform::Clipboard& clipboard)
{
    const auto reader = JobFiles::openForJob(file);
    const int pageCount = reader.pageCount();
    QStringList pages;
    for (int index = 0; index < std::min(pageCount, maxTextPages); ++index) {
        const QString text = reader.text(index);
        if (!text.isEmpty())
            pages.append(text);
    }
    QString text = pages.join(QStringLiteral("\n\n")).trimmed();
    bool fromScan = false;
    const int layerLength = characterCount(text);
    if (layerLength < scanBelow) {
        // A short layer is usually a scan's stray characters; the scan is read
        // instead, but a real short text is never thrown away for a reading
        // that found less.
        const QString scanned = ScanReader::readScan(reader, std::min(pageCount, maxScanPages)).trimmed();
        if (!scanned.isEmpty() && characterCount(scanned) >= layerLength) {
            text = scanned;
            fromScan = true;
        }
    }
    if (text.isEmpty())
        throw ToolKit::FileJobError(QStringLiteral("I couldn't find any words in it."));
    // "Copied" only once the clipboard holds them: another program may keep it.
    if (!clipboard.setText(text))
        throw ToolKit::FileJobError(QStringLiteral("I found the words, but couldn't put them on the clipboard."));
    return ToolKit::FileJobResult(QLocale().toString(wordCount(text)) + QStringLiteral(" words copied"),
                                  fromScan ? QStringLiteral("Read from the scan, ready to paste")
                                           : QStringLiteral("Ready to paste anywhere"),
                                  {});
}

} // namespace Leafrin
