#pragma once

// The desk the shelf's job tests share.
#include "Holdra/Jobs/ChipJobs.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Files/NoReplace.h"
#include "TestFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include "TestSupport/ChildRun.h"
#include "TestSupport/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Holdra::ChipJobs;
using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

[[maybe_unused]] QString nameOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    if (path.endsWith(u'/'))
        path.chop(1);
    return QFileInfo(path).fileName();
}

// A throw-away desk: three places, a bin, a work folder, the clipboard
// stand-in, and a context that points the jobs at all of them.
class ChipJobsDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"Desktop", "Documents", "Downloads", "Trash", "work"})
            ASSERT_TRUE(QDir().mkpath(at(QString::fromLatin1(folder))));
        context.places = {
            {"desktop", "Desktop", FileJobPlace::folderUrl(at("Desktop"))},
            {"documents", "Documents", FileJobPlace::folderUrl(at("Documents"))},
            {"downloads", "Downloads", FileJobPlace::folderUrl(at("Downloads"))},
        };
        context.clipboard = &clipboard;
        context.trash = [this](const QString& path) {
            const QString target =
                FileJobPlace::unused(QFileInfo(path).fileName(), FileJobPlace::folderUrl(at("Trash"))).toLocalFile();
            if (refuseTrash.contains(QFileInfo(path).fileName()) || !Platform::NoReplace::move(path, target))
                throw FileJobError("The bin said no.");
            return target;
        };
        context.untrash = [](const QString& trashed, const QString& original) {
            return Platform::NoReplace::move(trashed, original);
        };
    }

    QString at(const QString& relative) const { return root.filePath(relative); }
    // /dev/shm stands for another disk in the moves between disks.
    bool shmIsAnotherDisk() const
    {
        struct stat shm {};
        struct stat place {};
        return ::stat("/dev/shm", &shm) == 0 && ::stat(QFile::encodeName(at("Desktop")).constData(), &place) == 0
               && shm.st_dev != place.st_dev;
    }
    // A path on /dev/shm, apart from the test's folder, for this case.
    QString onOtherDisk(const QString& suffix) const
    {
        return QStringLiteral("/dev/shm/") + QFileInfo(root.path()).fileName() + suffix;
    }
    // As root, the Desktop (and the other folders named) is handed to the
    // ordinary user the job runs as.
    bool desktopForAnOrdinaryUser(const QStringList& alsoHanded = {}) const
    {
        if (root.inherited() || !TestSupport::runsAsRoot())
            return true;
        for (const QString& folder : QStringList{"Desktop"} + alsoHanded) {
            if (!TestSupport::handOver(at(folder), TestSupport::nobody))
                return false;
        }
        return TestSupport::letPass(root.path());
    }
    QUrl file(const QString& relative, const QByteArray& bytes = "x")
    {
        EXPECT_TRUE(TestFiles::write(at(relative), bytes));
        return QUrl::fromLocalFile(at(relative));
    }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(at(relative)); }
    QUrl folder(const QString& relative) const
    {
        QDir().mkpath(at(relative));
        return FileJobPlace::folderUrl(at(relative));
    }

    // Project/ with a nested folder, a name with spaces, a non-ASCII name and a link.
    QUrl makeProject()
    {
        file("work/Project/notes.txt", QByteArray(200000, 'A'));
        file("work/Project/drafts/one.txt", "first draft");
        file("work/Project/with spaces.txt", "spaced");
        file(QStringLiteral("work/Project/Übersicht café.txt"), "accents");
        EXPECT_TRUE(QFile::link("notes.txt", at("work/Project/shortcut")));
        return folder("work/Project");
    }

    FileJobResult run(const QString& id, const QList<QUrl>& files) { return ChipJobs::run(id, files, context); }

    QString failureOf(const QString& id, const QList<QUrl>& files)
    {
        try {
            run(id, files);
        } catch (const FileJobError& error) {
            return error.message();
        }
        return QStringLiteral("(no failure)");
    }

    QStringList scratchLeftIn(const QString& relative) const
    {
        return TestFiles::entriesOf(at(relative)).filter(QStringLiteral(".holdra-"));
    }

    TestSupport::CaseFolder root;  // a child of the test works in it too
    Platform::MemoryClipboard clipboard;
    ChipJobs::Context context;
    QStringList refuseTrash;
};

} // namespace
