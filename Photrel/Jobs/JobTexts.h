#pragma once

#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace Photrel {

// The two lines the done face shows for a finished notch job.
struct JobTexts {
    // The dropped files' total size, an arrow, the made files' total size
    // ("4.2 MB → 610 KB").
    static QString sizeLine(const QList<QUrl>& dropped, const QList<QUrl>& made);

    // The detail with only its first character lower-cased.
    static QString lowerFirst(const QString& text);

    static ToolKit::FileJobResult toFormat(const QString& formatLabel, const QList<QUrl>& dropped,
                                           const QList<QUrl>& made);
    static ToolKit::FileJobResult fit(const QString& label, bool missed, const QList<QUrl>& dropped,
                                      const QList<QUrl>& made);
    static ToolKit::FileJobResult resize(qint64 pixels, const QList<QUrl>& dropped, const QList<QUrl>& made);
    static ToolKit::FileJobResult strip(const QList<QUrl>& dropped, const QList<QUrl>& made);
    static ToolKit::FileJobResult cutout(const QList<QUrl>& dropped, const QList<QUrl>& made);

    // A failure's message; with several files dropped it names the one that failed.
    static QString failure(const QUrl& file, const QList<QUrl>& dropped, const QString& message);

    // Said for an animated picture: no job keeps only its first frame silently.
    static QString animation();
};

} // namespace Photrel
