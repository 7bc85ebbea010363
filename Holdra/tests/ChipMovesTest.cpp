// The shelf's moves and copies against what another program does meanwhile,
// what they keep of each file, and the names they reach: a folder exchanged
// for a link while the move runs, by the user's own program or by another
// user; the moment between the last look at the original and its removal;
// the dates of files and folders through a move, its undo and a copy; a
// name that is not UTF-8.
#include "ChipJobsDesk.h"

#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Leftover.h"

#include "TestSupport/EntrySwapper.h"
#include "TestSupport/FileClock.h"

#include <QDirIterator>

#include <iostream>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

using ChipMovesTest = ChipJobsDesk;

// The regular files below a folder, as "name=content" (a link is never
// followed), in name order.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo info(walk.next());
        if (!info.isSymLink())
            files << info.fileName() + u'=' + QString::fromUtf8(TestFiles::read(info.filePath()));
    }
    files.sort();
    return files;
}

// A file's bytes, by a path as the system's bytes; "(none)" when it can't be read.
QByteArray readAt(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(none)";
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t got = ::read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    ::close(fd);
    return got < 0 ? QByteArray("(none)") : bytes.left(got);
}

bool writeAt(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool existsAt(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

struct Times {
    timespec accessed;
    timespec modified;
};

bool setTimes(const QString& path, const Times& times)
{
    const timespec both[2]{times.accessed, times.modified};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, AT_SYMLINK_NOFOLLOW) == 0;
}

// "accessed/modified" in seconds and nanoseconds.
std::string timesText(const Times& times)
{
    const auto text = [](const timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); };
    return text(times.accessed) + "/" + text(times.modified);
}

// An entry's times, a link's own, or what went wrong.
std::string timesOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "(not there)";
    return timesText({st.st_atim, st.st_mtim});
}

// Rewrites a file's first and last 128 KB in place, as a program that
// keeps its dates does (cp -p, rsync --inplace), putting its times back.
bool rewriteInPlace(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    struct stat before {};
    if (::lstat(bytes.constData(), &before) != 0 || before.st_size < 2 * 131072)
        return false;
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray piece(131072, 'Z');
    const bool written = ::pwrite(fd, piece.constData(), piece.size(), 0) == piece.size()
                         && ::pwrite(fd, piece.constData(), piece.size(), before.st_size - piece.size()) == piece.size();
    const bool closed = ::close(fd) == 0;
    const timespec times[2]{before.st_atim, before.st_mtim};
    return written && closed && ::utimensat(AT_FDCWD, bytes.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

// A file rewritten in place while it is copied, its times put back, would
// leave a copy that is neither the file as it was nor as it is. A copy looks
// at each file again once its copy is made and fails as a move between disks
// does, in the same words, leaving nothing in the place; the original is as
// the other program left it. The rewrite comes once two pieces of the file
// are copied, from the work folder and, where it is a disk apart, from
// /dev/shm, where the move is run too.
TEST_F(ChipMovesTest, AFileRewrittenInPlaceWhileItIsCopiedFailsTheJobAndLeavesNothing)
{
    struct Case {
        const char* job;
        const char* item;  // "big.bin" alone, or the folder "Project" holding it
        bool otherDisk;
        QString message;
    };
    const QList<Case> all{
        {"copy-documents", "big.bin", false,
         "“big.bin” couldn't be copied to Documents. It changed while it was copied, so nothing was copied."},
        {"copy-documents", "Project", false,
         "“Project” couldn't be copied to Documents. “big.bin” changed while it was copied, so nothing was copied."},
        {"copy-documents", "big.bin", true,
         "“big.bin” couldn't be copied to Documents. It changed while it was copied, so nothing was copied."},
        {"copy-documents", "Project", true,
         "“Project” couldn't be copied to Documents. “big.bin” changed while it was copied, so nothing was copied."},
        {"move-documents", "big.bin", true,
         "“big.bin” couldn't be moved to Documents. It changed while it was copied, so nothing was moved."},
        {"move-documents", "Project", true,
         "“Project” couldn't be moved to Documents. “big.bin” came into it or changed while it was copied, so nothing "
         "was moved."},
    };
    const bool apart = shmIsAnotherDisk();
    if (!apart)
        std::cout << "[ INFO     ] /dev/shm is not a disk apart: only the copies from the work folder run\n";
    const QByteArray bytes = TestFiles::noise(2'000'000);
    QByteArray rewritten = bytes;
    rewritten.replace(0, 131072, QByteArray(131072, 'Z'));
    rewritten.replace(rewritten.size() - 131072, 131072, QByteArray(131072, 'Z'));
    for (const Case& c : all) {
        if (c.otherDisk && !apart)
            continue;
        const QString source = c.otherDisk ? onOtherDisk("-rewritten") : at("work");
        SCOPED_TRACE(std::string(c.job) + " " + c.item + " from " + source.toStdString());
        const QString item = source + u'/' + QString::fromLatin1(c.item);
        const QString big = QString::fromLatin1(c.item) == u"big.bin" ? item : item + QStringLiteral("/big.bin");
        ASSERT_TRUE(TestFiles::write(big, bytes));
        if (big != item) {
            ASSERT_TRUE(TestFiles::write(item + QStringLiteral("/notes.txt"), "notes"));
        }
        struct stat made {};
        ASSERT_EQ(::lstat(QFile::encodeName(big).constData(), &made), 0);
        // The rewrite must be told by its change time alone.
        TestSupport::waitForTheFileClockToPass(made, QFile::encodeName(source));
        int calls = 0;
        bool rewrote = false;
        context.whileCopying = [&](const QString& path) {
            if (path == big && ++calls == 3)
                rewrote = rewriteInPlace(big);
            return false;
        };
        const QUrl dropped = big == item ? QUrl::fromLocalFile(item) : FileJobPlace::folderUrl(item);
        const QString said = failureOf(QString::fromLatin1(c.job), {dropped});
        struct stat after {};
        ::lstat(QFile::encodeName(big).constData(), &after);
        const QByteArray left = TestFiles::read(big);
        const QStringList placed = TestFiles::treeOf(at("Documents"));
        ASSERT_TRUE(Platform::Leftover::remove(item));
        if (c.otherDisk) {
            ASSERT_TRUE(Platform::Leftover::remove(source));
        }
        ASSERT_TRUE(rewrote) << "the file was not rewritten while it was copied";
        EXPECT_EQ(after.st_mtim.tv_sec, made.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, made.st_mtim.tv_nsec) << "its time was not put back";
        EXPECT_EQ(said.toStdString(), c.message.toStdString());
        EXPECT_TRUE(placed.isEmpty()) << placed.join(", ").toStdString();
        EXPECT_TRUE(left == rewritten) << "the original is not as the other program left it";
        ASSERT_TRUE(Platform::Leftover::remove(at("Documents")) && QDir().mkpath(at("Documents")));
    }
}

// A new mode, a user attribute or another name given to a file while the
// shelf copies or moves it moves its change time alone: the job is done,
// the copy holding the file's bytes with the mode and attribute the file
// has then. From the work folder, and a move from /dev/shm where it is a
// disk apart.
TEST_F(ChipMovesTest, AFileWhoseModeAttributeOrNamesChangeWhileItIsCopiedIsCopiedAndMoved)
{
    const bool apart = shmIsAnotherDisk();
    const QByteArray bytes = TestFiles::noise(2'000'000);
    const struct {
        const char* name;
        std::function<bool(const QByteArray& file)> act;
        const char* kept;  // the copy's mode and note
    } acts[] = {
        {"its mode changed", [](const QByteArray& file) { return ::chmod(file.constData(), 0600) == 0; }, "600 "},
        {"given a user attribute",
         [](const QByteArray& file) { return ::setxattr(file.constData(), "user.kesp.note", "from", 4, 0) == 0; },
         "644 from"},
        {"given another name",
         [](const QByteArray& file) { return ::link(file.constData(), (file + ".other").constData()) == 0; }, "644 "},
    };
    for (const char* job : {"copy-documents", "move-documents"}) {
        const bool move = QByteArray(job).startsWith("move");
        if (move && !apart) {
            std::cout << "[ INFO     ] /dev/shm is not a disk apart: the move is not tried\n";
            continue;
        }
        for (const auto& a : acts) {
            const QString source = move ? onOtherDisk("-modes") : at("work");
            SCOPED_TRACE(std::string(job) + ": " + a.name);
            const QString big = source + QStringLiteral("/big.bin");
            ASSERT_TRUE(TestFiles::write(big, bytes));
            ASSERT_EQ(::chmod(QFile::encodeName(big).constData(), 0644), 0);
            struct stat made {};
            ASSERT_EQ(::lstat(QFile::encodeName(big).constData(), &made), 0);
            // The act must be told by its change time alone.
            TestSupport::waitForTheFileClockToPass(made, QFile::encodeName(at("work")));
            int calls = 0;
            bool acted = false;
            context.whileCopying = [&](const QString& path) {
                if (path == big && ++calls == 3)
                    acted = a.act(QFile::encodeName(big));
                return false;
            };
            const QString said = failureOf(QString::fromLatin1(job), {QUrl::fromLocalFile(big)});
            const QString copy = at("Documents/big.bin");
            struct stat kept {};
            ::lstat(QFile::encodeName(copy).constData(), &kept);
            char note[8]{};
            ::getxattr(QFile::encodeName(copy).constData(), "user.kesp.note", note, sizeof note - 1);
            const bool whole = TestFiles::read(copy) == bytes;
            const bool left = QFileInfo::exists(big);
            ASSERT_TRUE(Platform::Leftover::remove(at("Documents")) && QDir().mkpath(at("Documents")));
            ASSERT_TRUE(Platform::Leftover::remove(source) && QDir().mkpath(at("work")));
            ASSERT_TRUE(acted) << "nothing was done while it was copied";
            EXPECT_EQ(said.toStdString(), "(no failure)");
            EXPECT_TRUE(whole) << "the copy does not hold the file's bytes";
            EXPECT_EQ(QString::number(kept.st_mode & 07777, 8).toStdString() + " " + note, a.kept);
            EXPECT_EQ(left, !move);
        }
    }
}

// Another program exchanges a folder of the original with a link to a folder
// outside it (renameat2 with RENAME_EXCHANGE) while the shelf moves the
// original to another disk, or copies it: as the user's own program, and as
// another user with write access to one 0777 folder of the tree, whose link
// leads to the mover's private folder, which holds files of the same names
// (a backup, say). The swaps go on as fast as they can through some jobs,
// and come one at a time at a chosen step of the others, each step in turn.
// Whatever the outcome of each job, nothing of the private folder is
// removed or carried to the Desktop, and nothing of the user's is lost:
// every file is in the original or in the Desktop (a copy leaves all of
// them in the original).
TEST_F(ChipMovesTest, AFolderExchangedForALinkDuringAMoveOrACopyLosesNothingAndCarriesNothingIn)
{
    const QString source = onOtherDisk("-swapped");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    struct Case {
        QString job;
        const char* name;
        std::optional<uid_t> swapper;  // none: a thread of the mover's own
    };
    const Case cases[] = {
        {"move-desktop", "the user's own program", std::nullopt},
        {"move-desktop", "another user", 4242},
        {"copy-desktop", "the user's own program", std::nullopt},
        {"copy-desktop", "another user", 4242},
    };
    const auto name = [](int i) { return QStringLiteral("mine %1.txt").arg(i, 2, 10, QLatin1Char('0')); };
    const auto other = [](int i) { return QStringLiteral("private %1.txt").arg(i, 2, 10, QLatin1Char('0')); };
    for (const Case& c : cases) {
        const QString& job = c.job;
        SCOPED_TRACE(job.toStdString() + ", " + c.name);
        if (c.swapper && !TestSupport::runsAsRoot()) {
            std::cout << "[ INFO     ] another user's swaps need root to take that user on\n";
            continue;
        }
        long swaps = 0;
        QStringList outcomes;
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            QStringList expectedMine{"top.txt=top"};
            QStringList expectedTheirs;
            ASSERT_TRUE(TestFiles::write(source + "/Project/top.txt", "top"));
            for (int i = 0; i < 20; ++i) {
                ASSERT_TRUE(TestFiles::write(source + "/Project/Shared/sub/" + name(i), name(i).toUtf8()));
                ASSERT_TRUE(TestFiles::write(source + "/Private/" + name(i), "private " + name(i).toUtf8()));
                expectedMine << name(i) + u'=' + name(i);
                expectedTheirs << name(i) + QStringLiteral("=private ") + name(i);
            }
            for (int i = 0; i < 10; ++i) {
                ASSERT_TRUE(TestFiles::write(source + "/Private/" + other(i), "private " + other(i).toUtf8()));
                expectedTheirs << other(i) + QStringLiteral("=private ") + other(i);
            }
            expectedMine.sort();
            expectedTheirs.sort();
            ASSERT_TRUE(QFile::link(source + "/Private", source + "/Project/Shared/lure"));
            if (c.swapper) {
                // One folder of the tree is open to the other user, and the
                // link in it is theirs; the private folder is the mover's alone.
                ASSERT_EQ(::chmod(QFile::encodeName(source + "/Private").constData(), 0700), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(source + "/Project/Shared").constData(), 0777), 0);
                ASSERT_EQ(::lchown(QFile::encodeName(source + "/Project/Shared/lure").constData(), *c.swapper,
                                   *c.swapper),
                          0);
            }

            // Even rounds swap freely; odd ones once, before the step (an
            // entry or a piece copied, an entry taken out) whose number the
            // round gives: every other step of the job, one round each.
            const bool freely = round % 2 == 0;
            TestSupport::EntrySwapper swapper(QFile::encodeName(source + "/Project/Shared/sub"),
                                              QFile::encodeName(source + "/Project/Shared/lure"), c.swapper,
                                              freely ? TestSupport::EntrySwapper::Pace::freely
                                                     : TestSupport::EntrySwapper::Pace::onRequest);
            swapper.waitUntilAtWork();
            ASSERT_FALSE(swapper.refused()) << "the swapper could not become another user";
            int step = 0;
            const auto atStep = [&] {
                if (!freely && step++ == round - 1)
                    swapper.swapNow();
            };
            context.whileCopying = [&](const QString&) {
                atStep();
                return false;
            };
            context.whileTaking = [&](const QString&) { atStep(); };
            outcomes << failureOf(job, {FileJobPlace::folderUrl(source + "/Project")});
            swapper.stop();
            swaps += swapper.swaps();

            EXPECT_EQ(filesBelow(source + "/Private"), expectedTheirs) << "the private folder changed";
            const QStringList onDesktop = filesBelow(at("Desktop"));
            EXPECT_TRUE(onDesktop.filter(QStringLiteral("=private")).isEmpty()) << onDesktop.join(", ").toStdString();
            QStringList original = filesBelow(source + "/Project");
            original.removeDuplicates();
            // What was carried in is told above; here, whether any of the user's is gone.
            QStringList found = original + onDesktop;
            found.removeIf([](const QString& file) { return file.contains(QStringLiteral("=private")); });
            found.removeDuplicates();
            found.sort();
            EXPECT_EQ(found, expectedMine) << "the user's files";
            if (job.startsWith(u"copy")) {
                EXPECT_EQ(original, expectedMine) << "a copy took something out of the original";
            }

            ASSERT_TRUE(Platform::Leftover::remove(source) && Platform::Leftover::remove(at("Desktop"))
                        && QDir().mkpath(at("Desktop")));
        }
        EXPECT_GT(swaps, 0) << "the swaps never met a job";
        outcomes.removeDuplicates();
        std::cout << "[ INFO     ] " << swaps << " swaps; outcomes: " << outcomes.join(" | ").toStdString() << '\n';
    }
}

// Once the whole original was found as it was copied, its entries are taken
// out one by one. One that changes in that moment stays, with its folders:
// the move is split, its copy whole in the place. The failure says so in
// full and is marked as one that left part of its work done.
TEST_F(ChipMovesTest, AMoveSplitInTheMomentOfTakingSaysSoAndKeepsBothParts)
{
    const QString source = onOtherDisk("-split");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    ASSERT_TRUE(TestFiles::write(source + "/Harbour survey/notes.txt", "notes"));
    ASSERT_TRUE(TestFiles::write(source + "/Harbour survey/drafts/one.txt", "first draft"));
    context.whileTaking = [&](const QString& path) {
        if (path == source + "/Harbour survey/drafts/one.txt") {
            EXPECT_TRUE(TestFiles::write(source + "/Harbour survey/notes.txt", "notes, changed"));
        }
    };
    std::optional<FileJobError> error;
    try {
        run("move-desktop", {FileJobPlace::folderUrl(source + "/Harbour survey")});
    } catch (const FileJobError& thrown) {
        error = thrown;
    }
    const QStringList left = filesBelow(source);
    Platform::Leftover::remove(source);
    ASSERT_TRUE(error.has_value()) << "the move did not fail";
    EXPECT_TRUE(error->isPartlyDone());
    EXPECT_EQ(error->message(), "Part of “Harbour survey” is in Desktop, the rest stayed. “notes.txt” came into it or "
                                "changed while it was moved.");
    EXPECT_EQ(left, QStringList{"notes.txt=notes, changed"});
    EXPECT_EQ(filesBelow(at("Desktop")), (QStringList{"notes.txt=notes", "one.txt=first draft"}));
}

// A move to another disk, its undo and a copy keep each file's and each
// folder's times (when it was last read and written), and a link's own, as
// a file manager's move and copy do. The original lies on /dev/shm, a disk
// apart from the places.
TEST_F(ChipMovesTest, MovesUndoAndCopiesKeepTheDatesOfFilesAndFolders)
{
    const QString source = onOtherDisk("-dated");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    // 2001-01-01 and 2003-03-03, with nanoseconds the disks keep.
    const Times file{{978307200, 123456000}, {1046649600, 654321000}};
    const Times folder{{978393600, 0}, {1046736000, 500000000}};
    const Times inner{{978480000, 0}, {1046822400, 0}};
    const Times link{{978566400, 0}, {1046908800, 0}};
    const auto make = [&](const QString& at) {
        return TestFiles::write(at + "/Album/inner/photo.jpg", "jpeg") && TestFiles::write(at + "/Album/note.txt", "n")
               && QFile::link("note.txt", at + "/Album/shortcut") && setTimes(at + "/Album/inner/photo.jpg", file)
               && setTimes(at + "/Album/note.txt", file) && setTimes(at + "/Album/shortcut", link)
               && setTimes(at + "/Album/inner", inner) && setTimes(at + "/Album", folder);
    };
    const auto datesOf = [&](const QString& album) {
        return timesOf(album) + " " + timesOf(album + "/inner") + " " + timesOf(album + "/inner/photo.jpg") + " "
               + timesOf(album + "/note.txt") + " " + timesOf(album + "/shortcut");
    };
    const std::string dated = timesText(folder) + " " + timesText(inner) + " " + timesText(file) + " "
                              + timesText(file) + " " + timesText(link);

    ASSERT_TRUE(make(source));
    ASSERT_EQ(datesOf(source + "/Album"), dated) << "the dates could not be set";
    const FileJobResult moved = run("move-desktop", {FileJobPlace::folderUrl(source + "/Album")});
    const std::string afterMove = datesOf(at("Desktop/Album"));
    // What the notch's undo does: every key back to its value.
    bool back = true;
    for (auto it = moved.moved.cbegin(); it != moved.moved.cend(); ++it)
        back = Platform::NoReplace::move(Platform::FileUrl::path(it.key()), Platform::FileUrl::path(it.value())) && back;
    const std::string afterUndo = datesOf(source + "/Album");
    Platform::Leftover::remove(source);
    EXPECT_EQ(afterMove, dated) << "the move";
    EXPECT_TRUE(back);
    EXPECT_EQ(afterUndo, dated) << "the undo";

    ASSERT_TRUE(make(at("work")));
    const FileJobResult copied = run("copy-documents", {FileJobPlace::folderUrl(at("work/Album"))});
    ASSERT_EQ(copied.files.size(), 1);
    EXPECT_EQ(datesOf(at("Documents/Album")), dated) << "the copy";
}

// An item whose own name is not UTF-8 moves as it is, within a disk and to
// another, and its undo puts it back: the dropped URL holds the name's
// bytes, and the job takes the item by them. A copy reaches it too. Jobs
// that read names as text say that its name can't be read, never that the
// item is gone.
TEST_F(ChipMovesTest, AnItemWhoseNameIsNotUtf8MovesAndComesBack)
{
    const QByteArray name("bo\xe9x");
    const auto urlOf = [](const QByteArray& path) {
        return QUrl::fromEncoded("file://" + path.toPercentEncoding("/") + '/');
    };
    QStringList folders{at("work")};
    if (shmIsAnotherDisk())
        folders << onOtherDisk("-bytes");
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const QByteArray item = QFile::encodeName(folder) + '/' + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::mkdir(item.constData(), 0755), 0);
        ASSERT_TRUE(writeAt(item + "/inside.txt", "inside"));
        const QUrl dropped = urlOf(item);
        ASSERT_NE(QFile::encodeName(dropped.toLocalFile()), item + '/') << "the URL's text must lose the name";

        const FileJobResult result = run("move-desktop", {dropped});
        const QByteArray placed = QFile::encodeName(at("Desktop")) + '/' + name;
        ASSERT_EQ(result.files.size(), 1);
        EXPECT_EQ(Platform::FileUrl::path(result.files.first()), placed);
        EXPECT_EQ(readAt(placed + "/inside.txt"), "inside");
        EXPECT_FALSE(existsAt(item)) << "the original is still there";
        ASSERT_EQ(result.moved.size(), 1);
        const auto undo = result.moved.cbegin();
        EXPECT_EQ(Platform::FileUrl::path(undo.value()), item);
        ASSERT_TRUE(Platform::NoReplace::move(Platform::FileUrl::path(undo.key()), Platform::FileUrl::path(undo.value())));
        EXPECT_EQ(readAt(item + "/inside.txt"), "inside") << "the undo did not put it back";
        EXPECT_FALSE(existsAt(placed));

        const FileJobResult copied = run("copy-documents", {dropped});
        const QByteArray copy = QFile::encodeName(at("Documents")) + '/' + name;
        ASSERT_EQ(copied.files.size(), 1);
        EXPECT_EQ(Platform::FileUrl::path(copied.files.first()), copy);
        EXPECT_EQ(readAt(copy + "/inside.txt"), "inside");
        EXPECT_EQ(readAt(item + "/inside.txt"), "inside");
        EXPECT_EQ(failureOf("zip", {dropped}), QStringLiteral("The name of “bo\uFFFDx” can't be read."));
        EXPECT_EQ(failureOf("trash", {dropped}), QStringLiteral("The name of “bo\uFFFDx” can't be read."));
        EXPECT_TRUE(TestFiles::entriesOf(QFileInfo(folder).path()).filter(QStringLiteral("\uFFFD")).isEmpty());
        ASSERT_TRUE(Platform::Leftover::remove(item) && Platform::Leftover::remove(at("Documents"))
                    && QDir().mkpath(at("Documents")));
        if (folder != at("work")) {
            EXPECT_TRUE(Platform::Leftover::remove(folder));
        }
    }
}
