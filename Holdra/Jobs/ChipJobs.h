#pragma once

#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace Platform {
class Clipboard;
}

namespace Holdra {

// The shelf's share of the notch: one fixed list of everyday jobs for any
// dropped files (keep on the shelf, zip or unzip, copy the paths, move or copy
// to Desktop, Documents or Downloads, move to the bin) and the runner.
//
// Every job runs against a Context: where the places are, which clipboard
// takes the paths and how the bin is reached. Real jobs use the user's
// (Context::standard(), made afresh for every call); the job checks hand in a
// context of their own, so a real job running meanwhile is never pointed at
// a throw-away folder.
struct ChipJobs {
    struct Place {
        QString id;     // "desktop", "documents", "downloads"
        QString label;  // "Desktop", "Documents", "Downloads"
        QUrl folder;    // a folder URL

        friend bool operator==(const Place&, const Place&) = default;
    };

    struct Context {
        QList<Place> places;
        Platform::Clipboard* clipboard = nullptr;
        // Moves an item to the bin and gives where it now lies. Throws
        // ToolKit::FileJobError with a sentence for the user when refused.
        std::function<QString(const QString& path)> trash;
        // Puts an item back from where trash() left it; false when it can't.
        std::function<bool(const QString& trashed, const QString& original)> untrash;
        // Where half-made zips, folders and copies are noted until they are
        // done; empty for the user's own journal (the one a start sweeps).
        QString journal;
        // Asked with the original's path before each entry a copy or a move
        // to another disk takes, and between the pieces of a large file; true
        // stops it. Empty for real jobs: checks use it to act on the
        // original while it is copied.
        std::function<bool(const QString& path)> whileCopying;
        // Asked with the original's path before each entry a move to
        // another disk takes out of the original, once the whole original
        // was found as it was copied. Empty for real jobs: checks use it to
        // act on the original in that moment.
        std::function<void(const QString& path)> whileTaking;

        // The user's Desktop, Documents and Downloads, the desktop clipboard
        // and the freedesktop bin.
        static Context standard();
    };

    // The user's three places, in job order.
    static QList<Place> standardPlaces();

    // The jobs offered for these files. Reads only the URLs, never the disk.
    static QList<ToolKit::FileJob> jobs(const QList<QUrl>& files);
    static QList<ToolKit::FileJob> jobs(const QList<QUrl>& files, const QList<Place>& places);

    // Runs a job; blocking, for a worker thread. Throws ToolKit::FileJobError.
    // A job that fails part-way puts back or removes what it had done. A move
    // to another disk whose original changed while it was copied moves
    // nothing; one whose original changed in the moment it was being taken
    // out could not be emptied: the copy stays in the place, what was not
    // taken stays in the original, and the failure says so and is marked
    // partly done. A move or a copy whose copy the place's disk did not keep
    // whole under its name (one that loses what a renamed folder holds)
    // fails and moves nothing, and what the disk kept there goes. Items are
    // taken by the bytes their URLs hold, so a move or a copy reaches a name
    // that is not UTF-8; the other jobs say that such a name can't be read.
    static ToolKit::FileJobResult run(const QString& id, const QList<QUrl>& files);
    static ToolKit::FileJobResult run(const QString& id, const QList<QUrl>& files, const Context& context);

    // Size in bytes; a folder is summed over everything below it.
    static qint64 byteSize(const QUrl& of);
};

} // namespace Holdra
