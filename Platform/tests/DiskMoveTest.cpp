// A move to another disk copies the original under a hidden name, names the
// copy, looks at the whole original again, and only when all of it is as it
// was copied takes from it what it copied, each entry only while it is still
// so. Here the original lies on /dev/shm and the copy goes to the test's own
// folder, a disk apart.
#include "Platform/Files/DiskMove.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "TestSupport/FileClock.h"
#include "TestSupport/OrdinaryUser.h"
#include "TestSupport/QtPrinting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using Platform::DiskMove;

namespace {

bool put(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool chmodTo(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// Everything below a folder as "path=content" (folders end in "/", a larger
// file gives its size), in name order; hidden entries too.
QStringList treeOf(const QString& folder)
{
    QStringList entries;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        const QFileInfo info(path);
        if (info.isDir())
            entries << relative + u'/';
        else if (!info.isFile())
            entries << relative + QStringLiteral("=<special>");
        else if (info.size() > 100)
            entries << QStringLiteral("%1=<%2 bytes>").arg(relative).arg(info.size());
        else
            entries << relative + u'=' + QString::fromLatin1(contentOf(path));
    }
    entries.sort();
    return entries;
}

std::string said(const DiskMove::Outcome& outcome, const QString& base)
{
    static const char* const causes[] = {"none", "unreadable", "unwritable", "fixed", "changed", "lost"};
    return std::string(causes[static_cast<int>(outcome.cause)]) + " " + std::to_string(outcome.error) + " "
           + QDir(base).relativeFilePath(outcome.at).toStdString() + (outcome.split ? " split" : " whole");
}

class DiskMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        source = QStringLiteral("/dev/shm/") + QFileInfo(root.path()).fileName();
        place = root.filePath(QStringLiteral("place"));
        journal = root.filePath(QStringLiteral("state/journal"));
        struct stat shm {};
        struct stat here {};
        if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(root.path()).constData(), &here) != 0
            || shm.st_dev == here.st_dev) {
            GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
        }
        if (!root.inherited()) {
            ASSERT_TRUE(QDir().mkpath(place));
        }
    }
    void TearDown() override
    {
        if (!root.inherited())
            Platform::Leftover::remove(source);
    }

    // The move of `item` (below the source) into the place, to its own name.
    // `named` acts once the copy has its name, before the move goes on.
    DiskMove::Outcome move(const QString& item, const Platform::FileCopy::Stop& stop,
                           const std::function<void()>& named = {}, const DiskMove::Taking& taking = {})
    {
        const QString from = source + u'/' + item;
        DiskMove mover(from, place, journal, stop, taking);
        DiskMove::Outcome outcome = mover.copy();
        if (outcome.cause != DiskMove::Cause::none)
            return outcome;
        const QString to = place + u'/' + QFileInfo(from).fileName();
        if (!Platform::NoReplace::rename(mover.copyPath(), to))
            return {DiskMove::Cause::unwritable, errno, {}, false, {}};
        if (named)
            named();
        return mover.finish(to);
    }

    // Hands the place and the journal to the ordinary user the next step runs as.
    bool placeForAnOrdinaryUser() const
    {
        if (root.inherited() || !TestSupport::runsAsRoot())
            return true;
        const QString state = QFileInfo(journal).path();
        return QDir().mkpath(state) && TestSupport::handOver(place, TestSupport::nobody)
               && TestSupport::handOver(state, TestSupport::nobody) && TestSupport::letPass(root.path());
    }

    TestSupport::CaseFolder root;
    QString source;
    QString place;
    QString journal;
};

} // namespace

// What comes into the original while it is copied, or changes or goes
// after its copy was made, is found when the whole original is looked at
// again before anything is taken: the copy goes, nothing has moved, and the
// original is as the other program left it.
TEST_F(DiskMoveTest, AnOriginalThatChangedWhileItWasCopiedStaysWholeAndTheCopyGoes)
{
    struct Case {
        const char* name;
        QString item;
        QString actsAt;  // the original's entry whose copy the act comes with
        int call;        // at which call for that entry it acts (1: before it is copied, then after each piece)
        QString writes;  // what the act writes into the original (appending); empty: it removes `removes`
        QString removes;
        const char* outcome;
        QStringList left;  // the original's folder afterwards
    };
    const QString big = QStringLiteral("big.bin=<400000 bytes>");
    const QStringList whole{"Project/", "Project/drafts/", "Project/drafts/one.txt=one", "Project/notes.txt=notes", big};
    const Case cases[] = {
        {"a file saved into a folder already listed", "Project", "Project/drafts/one.txt", 1,
         "Project/drafts/later/new.txt", {}, "changed 0 Project/drafts/later/new.txt whole",
         whole + QStringList{"Project/drafts/later/", "Project/drafts/later/new.txt=new"}},
        {"a file changed after it was copied", "Project", "Project/notes.txt", 1, "Project/drafts/one.txt", {},
         "changed 0 Project/drafts/one.txt whole",
         {"Project/", "Project/drafts/", "Project/drafts/one.txt=onenew", "Project/notes.txt=notes", big}},
        {"a file removed after it was copied", "Project", "Project/notes.txt", 1, {}, "Project/drafts/one.txt",
         "changed 0 Project/drafts/one.txt whole", {"Project/", "Project/drafts/", "Project/notes.txt=notes", big}},
        {"a lone file changed while it is copied", "big.bin", "big.bin", 3, "big.bin", {}, "changed 0 big.bin whole",
         {"Project/", "Project/drafts/", "Project/drafts/one.txt=one", "Project/notes.txt=notes",
          "big.bin=<400003 bytes>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(put(source + "/Project/notes.txt", "notes"));
        ASSERT_TRUE(put(source + "/Project/drafts/one.txt", "one"));
        ASSERT_TRUE(put(source + "/big.bin", QByteArray(400000, 'b')));
        int calls = 0;
        const DiskMove::Outcome outcome = move(c.item, [&](const QString& path) {
            if (path == source + u'/' + c.actsAt && ++calls == c.call) {
                if (c.writes.isEmpty()) {
                    EXPECT_TRUE(QFile::remove(source + u'/' + c.removes));
                } else {
                    EXPECT_TRUE(put(source + u'/' + c.writes, "new", QIODevice::Append));
                }
            }
            return false;
        });
        QStringList left = c.left;
        left.sort();
        EXPECT_EQ(said(outcome, source), c.outcome);
        EXPECT_EQ(treeOf(source), left);
        EXPECT_TRUE(treeOf(place).isEmpty()) << treeOf(place).join(", ").toStdString();
        ASSERT_TRUE(Platform::Leftover::remove(source) && Platform::Leftover::remove(place) && QDir().mkpath(place));
    }
}

// What moves a file's change time alone while it is copied (a new mode, an
// attribute, another name) leaves what it holds as it was: the move is
// made, its copy with the mode and attribute the file has then. Another
// name given to it outside the item stays, holding the bytes.
TEST_F(DiskMoveTest, AFileWhoseModeAttributeOrNamesChangeWhileItIsCopiedMoves)
{
    const QString big = source + QStringLiteral("/big.bin");
    const QByteArray bigPath = QFile::encodeName(big);
    const QByteArray other = QFile::encodeName(source + QStringLiteral("/other.bin"));
    const struct {
        const char* name;
        std::function<bool()> act;
        mode_t mode;
        const char* note;
        QStringList left;
    } cases[] = {
        {"its mode changed", [&] { return ::chmod(bigPath.constData(), 0600) == 0; }, 0600, "", {}},
        {"given a user attribute",
         [&] { return ::setxattr(bigPath.constData(), "user.kesp.note", "from", 4, 0) == 0; }, 0644, "from", {}},
        {"given another name", [&] { return ::link(bigPath.constData(), other.constData()) == 0; }, 0644, "",
         {"other.bin=<400000 bytes>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(put(big, QByteArray(400000, 'b')) && chmodTo(big, 0644));
        struct stat made {};
        ASSERT_EQ(::lstat(bigPath.constData(), &made), 0);
        // The act must be told by its change time alone.
        TestSupport::waitForTheFileClockToPass(made, QFile::encodeName(source));
        ASSERT_TRUE(QFile::remove(source + QStringLiteral("/.clock")));
        int calls = 0;
        bool acted = false;
        const DiskMove::Outcome outcome = move(QStringLiteral("big.bin"), [&](const QString& path) {
            if (path == big && ++calls == 3)
                acted = c.act();
            return false;
        });
        ASSERT_TRUE(acted);
        EXPECT_EQ(said(outcome, source), "none 0  whole");
        EXPECT_EQ(treeOf(place), QStringList{"big.bin=<400000 bytes>"});
        const QString moved = place + QStringLiteral("/big.bin");
        struct stat copy {};
        EXPECT_EQ(::lstat(QFile::encodeName(moved).constData(), &copy), 0);
        EXPECT_EQ(copy.st_mode & 07777, c.mode);
        char note[8]{};
        ::getxattr(QFile::encodeName(moved).constData(), "user.kesp.note", note, sizeof note - 1);
        EXPECT_STREQ(note, c.note);
        EXPECT_EQ(treeOf(source), c.left);
        ASSERT_TRUE(Platform::Leftover::remove(source) && Platform::Leftover::remove(place) && QDir().mkpath(place));
    }
}

// Two names of one file in the tree: taking the first moves the second's
// change time, which is no change of what it holds. Both names move.
TEST_F(DiskMoveTest, TwoNamesOfOneFileMoveTogether)
{
    ASSERT_TRUE(put(source + "/Pair/a.txt", "same"));
    ASSERT_EQ(::link(QFile::encodeName(source + "/Pair/a.txt").constData(),
                     QFile::encodeName(source + "/Pair/b.txt").constData()),
              0);
    const DiskMove::Outcome outcome = move("Pair", {});
    EXPECT_EQ(outcome.cause, DiskMove::Cause::none) << said(outcome, source);
    EXPECT_EQ(treeOf(place), (QStringList{"Pair/", "Pair/a.txt=same", "Pair/b.txt=same"}));
    EXPECT_TRUE(treeOf(source).isEmpty()) << treeOf(source).join(", ").toStdString();
}

// A folder of the original moved elsewhere by another program once the copy
// is named, and a link put in its place (to it, or to a folder of other
// names of the same files): the move takes nothing, never follows the link,
// and everything outside the tree stays whole. So does a link put in the
// place of the original itself.
TEST_F(DiskMoveTest, AFolderMovedOutWithALinkInItsPlaceKeepsEverythingItHolds)
{
    struct Case {
        const char* name;
        QString movedOut;  // below the source: goes to Elsewhere/ under its name
        QString linkTo;    // what the link in its place leads to, below the source
        bool backup;       // Elsewhere/Backup holds other names of the moved-out files
        const char* outcome;
    };
    const Case cases[] = {
        {"a folder of the tree, a link to it", "Project/sub", "Elsewhere/sub", false, "changed 0 Project/sub whole"},
        {"the whole item, a link to it", "Project", "Elsewhere/Project", false, "changed 0 Project whole"},
        {"a folder of the tree, a link to other names of its files", "Project/sub", "Elsewhere/Backup", true,
         "changed 0 Project/sub whole"},
    };
    const auto fileName = [](int i) { return QStringLiteral("file %1.txt").arg(i, 3, 10, QLatin1Char('0')); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList made;
        ASSERT_TRUE(put(source + "/Project/top.txt", "top"));
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(put(source + "/Project/sub/" + fileName(i), fileName(i).toUtf8()));
        ASSERT_TRUE(QDir().mkpath(source + "/Elsewhere"));
        const QString outside = source + "/Elsewhere/" + QFileInfo(c.movedOut).fileName();
        const DiskMove::Outcome outcome = move("Project", {}, [&] {
            ASSERT_TRUE(QFile::rename(source + u'/' + c.movedOut, outside));
            if (c.backup) {
                ASSERT_TRUE(QDir().mkpath(source + "/Elsewhere/Backup"));
                for (int i = 0; i < 200; ++i)
                    ASSERT_EQ(::link(QFile::encodeName(outside + u'/' + fileName(i)).constData(),
                                     QFile::encodeName(source + "/Elsewhere/Backup/" + fileName(i)).constData()),
                              0);
            }
            ASSERT_TRUE(QFile::link(source + u'/' + c.linkTo, source + u'/' + c.movedOut));
        });
        EXPECT_EQ(said(outcome, source), c.outcome);
        EXPECT_TRUE(treeOf(place).isEmpty()) << treeOf(place).join(", ").toStdString();
        // Every file that was moved out, and every other name of them, is there.
        QStringList missing;
        for (int i = 0; i < 200; ++i) {
            const QString sub = c.movedOut == u"Project" ? outside + "/sub/" : outside + u'/';
            if (contentOf(sub + fileName(i)) != fileName(i).toUtf8())
                missing << sub + fileName(i);
            if (c.backup && contentOf(source + "/Elsewhere/Backup/" + fileName(i)) != fileName(i).toUtf8())
                missing << "Backup/" + fileName(i);
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " gone, the first " << missing.first().toStdString();
        EXPECT_TRUE(QFileInfo(source + u'/' + c.movedOut).isSymLink());
        ASSERT_TRUE(Platform::Leftover::remove(source) && Platform::Leftover::remove(place) && QDir().mkpath(place));
    }
}

// Each removal is checked: once the copy is made, the whole original is
// looked at again, so an entry that can no longer be taken out of its
// folder (the folder turned read-only while it was copied) fails the move
// before anything is taken, and the copy goes. Only one lost in the moment
// the original is being taken out splits the move: the copy stays whole and
// what could not be taken stays in the original. Run as an ordinary user,
// whom a read-only folder holds.
TEST_F(DiskMoveTest, ARemovalRefusedAfterTheCopyIsToldAndLosesNothing)
{
    ASSERT_TRUE(placeForAnOrdinaryUser());
    const auto answer = TestSupport::asOrdinaryUser([&] {
        if (!put(source + "/Box/report.txt", "report") || !put(source + "/Project/notes.txt", "notes")
            || !put(source + "/Project/drafts/one.txt", "one") || !put(source + "/Later/notes.txt", "notes")
            || !put(source + "/Later/drafts/one.txt", "one"))
            return std::string("the original couldn't be made");
        const auto lockWhenCopying = [&](const QString& entry, const QString& folder) {
            return [this, entry, folder](const QString& path) {
                if (path == source + u'/' + entry) {
                    EXPECT_TRUE(chmodTo(source + u'/' + folder, 0555));
                }
                return false;
            };
        };
        const std::string copying = said(move("Box/report.txt", lockWhenCopying("Box/report.txt", "Box")), source)
                                    + "; "
                                    + said(move("Project", lockWhenCopying("Project/notes.txt", "Project/drafts")), source);
        const DiskMove::Outcome taking = move("Later", {}, {}, [&](const QString& path) {
            if (path == source + "/Later/drafts/one.txt") {
                EXPECT_TRUE(chmodTo(source + "/Later", 0555));
            }
        });
        return copying + "; " + said(taking, source);
    });
    ASSERT_TRUE(answer.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*answer, "fixed " + std::to_string(EACCES) + " Box/report.txt whole; fixed " + std::to_string(EACCES)
                           + " Project/drafts/one.txt whole; fixed " + std::to_string(EACCES) + " Later/drafts split");
    EXPECT_EQ(treeOf(source), (QStringList{"Box/", "Box/report.txt=report", "Later/", "Later/drafts/",
                                           "Later/notes.txt=notes", "Project/", "Project/drafts/",
                                           "Project/drafts/one.txt=one", "Project/notes.txt=notes"}));
    EXPECT_EQ(treeOf(place),
              (QStringList{"Later/", "Later/drafts/", "Later/drafts/one.txt=one", "Later/notes.txt=notes"}));
}

// In a sticky folder (/tmp, /dev/shm, any 1777 folder) only an entry's
// owner or the folder's may take it out, though anyone may write there. A
// move that could not take the original is refused before it copies, and
// one the rule allows goes through. The moves run as an ordinary user among
// root's files, which needs root to set up.
TEST_F(DiskMoveTest, AStickyFolderLetsOnlyTheOwnersTakeAnEntryOut)
{
    if (!root.inherited()) {
        if (!TestSupport::runsAsRoot())
            GTEST_SKIP() << "another user's files in a shared folder are set up as root";
        const auto give = [](const QString& path) {
            return ::lchown(QFile::encodeName(path).constData(), TestSupport::nobody, TestSupport::nobody) == 0;
        };
        ASSERT_TRUE(QDir().mkpath(source) && chmodTo(source, 01777));
        ASSERT_TRUE(put(source + "/others.txt", "root's") && put(source + "/mine.txt", "mine"));
        ASSERT_TRUE(give(source + "/mine.txt"));
        // A sticky folder of the mover's own: the folder's owner may take anything out.
        ASSERT_TRUE(put(source + "/Drop/others.txt", "root's") && chmodTo(source + "/Drop", 01777)
                    && give(source + "/Drop"));
        // The mover's folder holding a sticky folder of root's with root's file.
        ASSERT_TRUE(put(source + "/Box/Inner/others.txt", "root's") && chmodTo(source + "/Box/Inner", 01777)
                    && give(source + "/Box"));
        ASSERT_TRUE(placeForAnOrdinaryUser());
    }
    const auto answer = TestSupport::asOrdinaryUser([&] {
        std::string out;
        for (const char* item : {"others.txt", "mine.txt", "Drop", "Box"}) {
            const QString name = QString::fromLatin1(item);
            const bool moved = Platform::NoReplace::move(source + u'/' + name, place + u'/' + name);
            out += std::string(item) + (moved ? " moved; " : " " + std::to_string(errno) + "; ");
        }
        return out;
    });
    ASSERT_TRUE(answer.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*answer, "others.txt " + std::to_string(EPERM) + "; mine.txt moved; Drop moved; Box "
                           + std::to_string(EPERM) + "; ");
    EXPECT_EQ(treeOf(source), (QStringList{"Box/", "Box/Inner/", "Box/Inner/others.txt=root's", "others.txt=root's"}));
    EXPECT_EQ(treeOf(place), (QStringList{"Drop/", "Drop/others.txt=root's", "mine.txt=mine"}));
}

// What can be told before copying is told with the entry it is about, and
// nothing is copied: a named pipe is no folder, and a file that cannot be
// read is named. Run as an ordinary user, whom file modes hold.
TEST_F(DiskMoveTest, WhatCannotBeCopiedIsNamedBeforeCopying)
{
    ASSERT_TRUE(placeForAnOrdinaryUser());
    const auto answer = TestSupport::asOrdinaryUser([&] {
        if (!put(source + "/Pipes/sub/a.txt", "a")
            || ::mkfifo(QFile::encodeName(source + "/Pipes/sub/zz-pipe").constData(), 0600) != 0
            || !put(source + "/Secret/a.txt", "a") || !put(source + "/Secret/secret.txt", "secret")
            || !chmodTo(source + "/Secret/secret.txt", 0))
            return std::string("the original couldn't be made");
        return said(move("Pipes", {}), source) + "; " + said(move("Secret", {}), source);
    });
    ASSERT_TRUE(answer.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*answer, "unreadable " + std::to_string(ENOTSUP) + " Pipes/sub/zz-pipe whole; unreadable "
                           + std::to_string(EACCES) + " Secret/secret.txt whole");
    EXPECT_TRUE(treeOf(place).isEmpty()) << treeOf(place).join(", ").toStdString();
    EXPECT_EQ(treeOf(source).size(), 7);
}

// A disk may not keep what was written to it, and say nothing (fusefat
// loses what a renamed folder holds: FileCopyToPlainDisk). What lies under
// the copy's name is looked at before anything of the original goes: an
// entry gone, cut short or of another kind, or one that can't be looked at,
// moves nothing, and what the place kept is taken back. Run as an ordinary
// user, whom a folder's mode holds.
TEST_F(DiskMoveTest, ACopyThePlaceDidNotKeepMovesNothing)
{
    ASSERT_TRUE(placeForAnOrdinaryUser());
    const auto answer = TestSupport::asOrdinaryUser([&] {
        const struct {
            const char* name;
            std::function<bool(const QString& copy)> lose;
        } losses[] = {
            {"a file gone", [](const QString& copy) { return QFile::remove(copy + "/drafts/one.txt"); }},
            {"a file cut short", [](const QString& copy) { return QFile::resize(copy + "/notes.txt", 2); }},
            {"a file in a folder's place",
             [](const QString& copy) {
                 return Platform::Leftover::remove(copy + "/drafts") && put(copy + "/drafts", "one");
             }},
            {"the copy gone", [](const QString& copy) { return Platform::Leftover::remove(copy); }},
            {"a folder that can't be opened", [](const QString& copy) { return chmodTo(copy + "/drafts", 0); }},
        };
        std::string out;
        for (const auto& loss : losses) {
            if (!put(source + "/Project/notes.txt", "notes") || !put(source + "/Project/drafts/one.txt", "one"))
                return std::string("the original couldn't be made");
            const QStringList whole = treeOf(source);
            bool lost = false;
            const DiskMove::Outcome outcome = move("Project", {}, [&] { lost = loss.lose(place + "/Project"); });
            out += std::string(loss.name) + ": " + (lost ? said(outcome, source) : "(not lost)")
                   + (treeOf(source) == whole ? "" : " [the original changed]")
                   + (treeOf(place).isEmpty() ? "" : " [left in the place]") + "; ";
        }
        return out;
    });
    ASSERT_TRUE(answer.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*answer, "a file gone: lost 0 Project/drafts/one.txt whole; a file cut short: lost 0 Project/notes.txt "
                       "whole; a file in a folder's place: lost 0 Project/drafts whole; the copy gone: lost 0 Project "
                       "whole; a folder that can't be opened: lost "
                           + std::to_string(EACCES) + " Project/drafts whole; ");
}
