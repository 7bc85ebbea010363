#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace Catch {

// The words both faces of the catcher use about a job's files and their
// undo, so that the notch and the side panel say the same thing.
struct ResultWords {
    // The name a file is shown by: its last part, a folder's too.
    static QString shownName(const QUrl& file);
    // What an undo left behind: "“a.png” is still there", "3 files are still there".
    static QString stillThere(const QList<QUrl>& left);

    static const QString jobGone;
    static const QString notHandedOver;
    static const QString stoppedSilently;
};

} // namespace Catch
