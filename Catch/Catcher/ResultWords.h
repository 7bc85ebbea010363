#pragma once

#include "Catch/Catcher/UndoLeft.h"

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
    // Where items an undo left in the bin lie there, by the name each has
    // there when it has another: "“a.png” is in the Trash as “a 2.png”",
    // "2 files are in the Trash".
    static QString inTheBin(const QList<UndoLeft::InBin>& inBin);
    // Items the job moved to the bin that are no longer there: "“a.png” is
    // no longer in the Trash", "2 files are no longer in the Trash".
    static QString goneFromTheBin(const QList<QUrl>& gone);
    // Items the job moved to the bin that undo met nowhere while things kept
    // moving there: "“a.png” may still be in the Trash", "2 files may still
    // be in the Trash".
    static QString maybeInTheBin(const QList<QUrl>& maybe);
    // What an undo left, with why, in two parts each face lays out as it
    // can: what stays ("“z” was left where it is" when all of it stays
    // because it changed, else as stillThere(); then what lies in the bin
    // as inTheBin(), then what is gone from it, then what may lie there),
    // and why, a sentence for each reason ("Another program has changed it
    // since.", "Something else now stands where it was.", "It has been
    // deleted or moved out since."; nothing when nothing changed). Items
    // are named by the names they had where they were, never by those the
    // bin gave them.
    static QString leftBehind(const UndoLeft& left);
    static QString whyLeft(const UndoLeft& left);
    // Both in one: "“z” was left where it is: another program has changed
    // it since.", "2 files are still there. Another program has changed
    // “z” since.", "“c.txt” is in the Trash as “c 2.txt”: something else
    // now stands where it was."
    static QString undoLeft(const UndoLeft& left);

    // Why a job was not run on files it is not offered for, naming the job
    // and what came by kind: "“Under 1 MB” can't work on a folder.",
    // "“Grab a picture” can't work on a JPG and a folder."
    static QString notFor(const QString& title, const QList<QUrl>& files);
    // The same for a job offered for each file alone: "“Grab a picture”
    // takes one at a time, not 2 MP4s."
    static QString oneAtATime(const QString& title, const QList<QUrl>& files);
    // The same for a job offered for more of what came: "“Join them” takes
    // more than one PDF."
    static QString moreThanOne(const QString& title, const QUrl& file);
    // What the files are, by kind, in the order they first come: "a folder",
    // "a JPG and a folder", "2 MP4s", "a PDF, a zip and 2 folders".
    static QString kinds(const QList<QUrl>& files);

    static const QString jobGone;
    static const QString notHandedOver;
    static const QString stoppedSilently;
};

} // namespace Catch
