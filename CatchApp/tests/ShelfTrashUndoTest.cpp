// The shelf's "Move to Trash" undone from the island: the item comes back
// through the Trash, and the Trash keeps no record of an item it no longer
// holds. Only the item the job binned comes back, known by what it is, not
// by the name it had in the Trash; one that can't come back is said to lie
// in the Trash, by the name it has there, or to be no longer there. A copy
// undone goes to the Trash, whatever its name.
#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Catcher/JobUndo.h"
#include "Catch/Catcher/ResultWords.h"
#include "Holdra/HoldraTool.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/Trash.h"
#include "Platform/Files/TrashRecord.h"
#include "TestSupport/EntrySwapper.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/HeldRenames.h"
#include "TestSupport/WritingProgram.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <ostream>
#include <set>
#include <unistd.h>
#include <vector>

namespace {

class ShelfTrashUndo : public ::testing::Test {
protected:
    // By the bytes of its names: one that is not UTF-8 is out of QDir's reach.
    void TearDown() override { Platform::Leftover::remove(bin()); }

    static QString bin() { return QDir::homePath() + QStringLiteral("/.local/share/Trash"); }
    static QStringList under(const QString& part)
    {
        return QDir(bin() + u'/' + part).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QUrl make(const QString& name)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shelf");
        return QUrl::fromLocalFile(file.fileName());
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ShelfTrashUndo, UndoLeavesNeitherTheFileNorItsRecordInTheBin)
{
    const QList<QUrl> files{make(QStringLiteral("Report 100%.txt")), make(QStringLiteral("Grüße.txt"))};
    const Catch::JobOutcome binned =
        Catch::JobRunner::work(&Holdra::HoldraTool::runFileJob, QStringLiteral("trash"), files);
    ASSERT_TRUE(binned.result) << binned.failure.toStdString();
    ASSERT_EQ(under(QStringLiteral("files")).size(), 2);
    ASSERT_EQ(under(QStringLiteral("info")).size(), 2);

    EXPECT_EQ(Catch::JobUndo::undo(*binned.result, binned.footprint), Catch::UndoLeft());
    for (const QUrl& file : files)
        EXPECT_TRUE(QFile::exists(file.toLocalFile())) << file.toLocalFile().toStdString();
    EXPECT_EQ(under(QStringLiteral("files")), QStringList());
    EXPECT_EQ(under(QStringLiteral("info")), QStringList());
}

// The shelf's copy of an item whose own name is not UTF-8, undone: the copy is
// taken by the bytes its URL holds and goes to the bin under its own name,
// nothing is said to be left, and the original stays. A file and a folder.
TEST_F(ShelfTrashUndo, TheCopyOfAnItemWhoseNameIsNotUtf8GoesToTheBin)
{
    const QByteArray here = QFile::encodeName(folder.path());
    const QByteArray documents = QFile::encodeName(Platform::Paths::documents());
    const auto namesIn = [](const QByteArray& path) {
        std::vector<QByteArray> names;
        Platform::OpenFolder::path(path).names(names);
        return names;
    };
    for (const QByteArray& name : {QByteArray("\xff.txt"), QByteArray("bo\xe9x")}) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray original = here + '/' + name;
        if (name.endsWith(".txt")) {
            const int fd = ::open(original.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "copied", 6), 6);
            ::close(fd);
        } else {
            ASSERT_EQ(::mkdir(original.constData(), 0755), 0);
        }
        const QList<QUrl> files{Platform::FileUrl::of(original)};
        ASSERT_NE(QFile::encodeName(files.first().toLocalFile()), original) << "the URL's text must lose the name";
        const Catch::JobFootprint footprint = Catch::JobFootprint::take(files);
        const ToolKit::FileJobResult result = Holdra::HoldraTool::runFileJob(QStringLiteral("copy-documents"), files);
        ASSERT_EQ(result.files.size(), 1);
        const QByteArray copy = Platform::FileUrl::path(result.files.first());
        ASSERT_EQ(copy, documents + '/' + name);
        ASSERT_TRUE(Platform::NoReplace::taken(copy));

        const QList<QUrl> left = Catch::JobUndo::undo(result, footprint).all();
        const bool copyStays = Platform::NoReplace::taken(copy);
        const bool originalStays = Platform::NoReplace::taken(original);
        const std::vector<QByteArray> binned = namesIn(QFile::encodeName(bin() + QStringLiteral("/files")));
        const std::vector<QByteArray> records = namesIn(QFile::encodeName(bin() + QStringLiteral("/info")));
        Platform::Leftover::remove(copy);
        Platform::Leftover::remove(original);
        Platform::Leftover::remove(bin());
        EXPECT_EQ(left, QList<QUrl>()) << "the undo says something is left";
        EXPECT_FALSE(copyStays) << "the copy is still in Documents";
        EXPECT_TRUE(originalStays);
        EXPECT_EQ(binned, std::vector<QByteArray>{name});
        EXPECT_EQ(records, std::vector<QByteArray>{name + ".trashinfo"});
    }
}

namespace {

// What happens to the binned item, or around it, between the job and its undo.
enum class Meanwhile {
    nothing,
    emptied,             // the Trash is emptied
    emptiedAndRefilled,  // then another "pic.png" is binned, from a folder of its own
    overwritten,         // another program renames a file of its own over it in the Trash
    replacedByALink,     // it is removed from the Trash, and a link to a folder outside put in its place
    renamed,             // it is renamed in the Trash
    writtenInto,         // another program writes into it where it lies in the Trash
    renamedAndWrittenInto,  // it is renamed in the Trash, then written into there
    placeTaken,          // something else now stands where it was
    folderGone,          // the folder it came from is removed
    takenOut,            // another program puts it back, as a file manager does
};

struct BinCase {
    const char* name;
    bool folder;          // the item is a folder "Box" holding "inside.txt", else a file "pic.png"
    bool nameTakenInBin;  // the Trash holds an item of its name already, binned from "earlier/"
    Meanwhile meanwhile;
    const char* words;    // the undo's words; "" when it left nothing
    const char* atPlace;  // what stands where the item was, as what() tells it
    const char* bin;      // what the Trash holds: each name, "=", what stands there; "|" between
    const char* records;  // the Trash's records: each name, "=", the place it names below the case's folder
};

void PrintTo(const BinCase& each, std::ostream* out) { *out << each.name; }

class ShelfTrashUndoWhatLiesThere : public ::testing::TestWithParam<BinCase> {
protected:
    void TearDown() override { Platform::Leftover::remove(bin()); }

    static QString bin() { return QDir::homePath() + QStringLiteral("/.local/share/Trash"); }
    QString at(const QString& below) const { return folder.path() + u'/' + below; }

    static QStringList namesIn(const QString& path)
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // What stands at a path: nothing (""), a file's text, a folder's
    // entries in brackets, or a link's target below the case's folder
    // after an arrow.
    std::string what(const QString& path) const
    {
        const QFileInfo info(path);
        if (info.isSymLink())
            return "→" + QDir(folder.path()).relativeFilePath(info.symLinkTarget()).toStdString();
        if (!info.exists())
            return "";
        if (!info.isDir())
            return TestSupport::readFile(path).toStdString();
        return "[" + namesIn(path).join(u'|').toStdString() + "]";
    }
    std::string binHolds() const
    {
        QStringList said;
        const QString files = bin() + QStringLiteral("/files/");
        for (const QString& name : namesIn(files))
            said << name + u'=' + QString::fromStdString(what(files + name));
        return said.join(u'|').toStdString();
    }
    std::string records() const
    {
        QStringList said;
        const QString info = bin() + QStringLiteral("/info/");
        for (const QString& name : QDir(info).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const std::optional<QString> place = Platform::TrashRecord::path(TestSupport::readFile(info + name));
            said << name + u'=' + QDir(folder.path()).relativeFilePath(place.value_or(QString()));
        }
        return said.join(u'|').toStdString();
    }
    // Empties the Trash as a file manager does: its items and their records go.
    void empty() const
    {
        for (const QString& part : {QStringLiteral("/files/"), QStringLiteral("/info/")}) {
            const QString folderOf = bin() + part;
            for (const QString& name : namesIn(folderOf))
                Platform::Leftover::remove(folderOf + name);
        }
    }
    // Makes the item: "pic.png" holding "ours", or "Box/inside.txt" holding "ours".
    bool makeItem(const QString& path, bool isFolder) const
    {
        if (!QDir().mkpath(isFolder ? path : QFileInfo(path).path()))
            return false;
        return TestSupport::writeFile(isFolder ? path + QStringLiteral("/inside.txt") : path, "ours");
    }

    QTemporaryDir folder;
};

} // namespace

// Undo puts back only the item the job binned, known by its device and inode
// and, for a file, its size and times as the job left it there: another
// item binned under its name once the Trash was emptied, another program's
// file at its name, a link put in its place, are left in the Trash (undo
// used to move each of them out into the item's folder, and drop the
// record). Where the item can't come back, it says where it is: in
// the Trash by the name it has there and why, or no longer there; undo used
// to say "“pic.png” is still there" (and "“pic 2.png” is still there")
// every time. "them" is as long as "ours": only what the item is tells
// the two apart. The item itself written into in the Trash stays there, and
// undo says so, by the name it has there; it used to say it was no longer
// in the Trash.
TEST_P(ShelfTrashUndoWhatLiesThere, OnlyTheBinnedItemComesBackAndUndoSaysWhereItIs)
{
    const BinCase& each = GetParam();
    ASSERT_TRUE(folder.isValid());
    const QString name = each.folder ? QStringLiteral("Box") : QStringLiteral("pic.png");
    const QString place = at(QStringLiteral("from/") + name);
    ASSERT_TRUE(makeItem(place, each.folder));
    if (each.nameTakenInBin) {
        const QString earlier = at(QStringLiteral("earlier/") + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(earlier).path()) && TestSupport::writeFile(earlier, "earlier"));
        ASSERT_TRUE(Platform::Trash::move(earlier).has_value());
    }
    const QUrl item = each.folder ? ToolKit::FileJobPlace::folderUrl(place) : QUrl::fromLocalFile(place);
    const Catch::JobOutcome binned =
        Catch::JobRunner::work(&Holdra::HoldraTool::runFileJob, QStringLiteral("trash"), {item});
    ASSERT_TRUE(binned.result) << binned.failure.toStdString();
    ASSERT_EQ(binned.result->moved.size(), 1);
    const QString inBin = QFile::decodeName(Platform::FileUrl::path(binned.result->moved.keys().first()));
    ASSERT_FALSE(QFileInfo::exists(place));

    const QString files = bin() + QStringLiteral("/files/");
    switch (each.meanwhile) {
    case Meanwhile::nothing:
        break;
    case Meanwhile::emptied:
        empty();
        break;
    case Meanwhile::emptiedAndRefilled: {
        empty();
        const QString theirs = at(QStringLiteral("elsewhere/") + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(theirs).path()) && TestSupport::writeFile(theirs, "them"));
        ASSERT_EQ(Platform::Trash::move(theirs).value_or(QString()).toStdString(), inBin.toStdString());
        break;
    }
    case Meanwhile::overwritten: {
        const QString theirs = at(QStringLiteral("theirs"));
        ASSERT_TRUE(TestSupport::writeFile(theirs, "them"));
        ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(inBin).constData()), 0);
        break;
    }
    case Meanwhile::replacedByALink:
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("outside"))));
        ASSERT_TRUE(TestSupport::writeFile(at(QStringLiteral("outside/theirs.txt")), "them"));
        ASSERT_TRUE(Platform::Leftover::remove(inBin));
        ASSERT_TRUE(QFile::link(at(QStringLiteral("outside")), inBin));
        break;
    case Meanwhile::renamed:
        ASSERT_TRUE(QFile::rename(inBin, files + QStringLiteral("pic (old).png")));
        break;
    // Longer than "ours": its size tells it changed, whatever the clock's
    // grain.
    case Meanwhile::writtenInto:
        ASSERT_TRUE(TestSupport::writeFile(inBin, "theirs"));
        break;
    case Meanwhile::renamedAndWrittenInto:
        ASSERT_TRUE(QFile::rename(inBin, files + QStringLiteral("pic (old).png")));
        ASSERT_TRUE(TestSupport::writeFile(files + QStringLiteral("pic (old).png"), "theirs"));
        break;
    case Meanwhile::placeTaken:
        ASSERT_TRUE(each.folder ? QDir().mkpath(place)
                                      && TestSupport::writeFile(place + QStringLiteral("/theirs.txt"), "them")
                                : TestSupport::writeFile(place, "them"));
        break;
    case Meanwhile::folderGone:
        ASSERT_TRUE(QDir().rmdir(at(QStringLiteral("from"))));
        break;
    case Meanwhile::takenOut:
        ASSERT_TRUE(Platform::Trash::restore(inBin));
        break;
    }

    const Catch::UndoLeft left = Catch::JobUndo::undo(*binned.result, binned.footprint);
    EXPECT_EQ((left.isEmpty() ? QString() : Catch::ResultWords::undoLeft(left)).toStdString(), each.words);
    EXPECT_EQ(what(place), each.atPlace) << "what stands where the item was";
    EXPECT_EQ(binHolds(), each.bin) << "what the Trash holds";
    EXPECT_EQ(records(), each.records) << "the Trash's records";
    if (each.meanwhile == Meanwhile::replacedByALink) {
        EXPECT_EQ(what(at(QStringLiteral("outside"))), "[theirs.txt]") << "the folder outside";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, ShelfTrashUndoWhatLiesThere,
    ::testing::Values(
        BinCase{"AFileComesBack", false, false, Meanwhile::nothing, "", "ours", "", ""},
        BinCase{"AFolderComesBack", true, false, Meanwhile::nothing, "", "[inside.txt]", "", ""},
        BinCase{"AFileBinnedUnderTheNameOfAnotherComesBack", false, true, Meanwhile::nothing, "", "ours",
                "pic.png=earlier", "pic.png.trashinfo=earlier/pic.png"},
        BinCase{"TheTrashEmptied", false, false, Meanwhile::emptied,
                "“pic.png” is no longer in the Trash: it has been deleted or moved out since.", "", "", ""},
        BinCase{"TheTrashEmptiedAndAnotherOfItsNameBinned", false, false, Meanwhile::emptiedAndRefilled,
                "“pic.png” is no longer in the Trash: it has been deleted or moved out since.", "",
                "pic.png=them", "pic.png.trashinfo=elsewhere/pic.png"},
        BinCase{"AnotherProgramsFileAtItsNameInTheTrash", false, false, Meanwhile::overwritten,
                "“pic.png” is no longer in the Trash: it has been deleted or moved out since.", "",
                "pic.png=them", "pic.png.trashinfo=from/pic.png"},
        BinCase{"AFolderReplacedInTheTrashByALinkToAFolderOutside", true, false, Meanwhile::replacedByALink,
                "“Box” is no longer in the Trash: it has been deleted or moved out since.", "", "Box=→outside",
                "Box.trashinfo=from/Box"},
        BinCase{"RenamedInTheTrash", false, false, Meanwhile::renamed,
                "“pic.png” is in the Trash as “pic (old).png”: it has been renamed there since.", "",
                "pic (old).png=ours", "pic.png.trashinfo=from/pic.png"},
        BinCase{"WrittenIntoInTheTrash", false, false, Meanwhile::writtenInto,
                "“pic.png” is in the Trash: another program has changed it there since.", "", "pic.png=theirs",
                "pic.png.trashinfo=from/pic.png"},
        BinCase{"WrittenIntoInTheTrashUnderTheNameTheTrashGaveIt", false, true, Meanwhile::writtenInto,
                "“pic.png” is in the Trash as “pic 2.png”: another program has changed it there since.", "",
                "pic 2.png=theirs|pic.png=earlier", "pic 2.png.trashinfo=from/pic.png|pic.png.trashinfo=earlier/pic.png"},
        BinCase{"RenamedAndWrittenIntoInTheTrash", false, false, Meanwhile::renamedAndWrittenInto,
                "“pic.png” is in the Trash as “pic (old).png”: another program has changed it there since.", "",
                "pic (old).png=theirs", "pic.png.trashinfo=from/pic.png"},
        BinCase{"ItsPlaceTaken", false, false, Meanwhile::placeTaken,
                "“pic.png” is in the Trash: something else now stands where it was.", "them", "pic.png=ours",
                "pic.png.trashinfo=from/pic.png"},
        BinCase{"ItsPlaceTakenUnderTheNameTheTrashGaveIt", false, true, Meanwhile::placeTaken,
                "“pic.png” is in the Trash as “pic 2.png”: something else now stands where it was.", "them",
                "pic 2.png=ours|pic.png=earlier", "pic 2.png.trashinfo=from/pic.png|pic.png.trashinfo=earlier/pic.png"},
        BinCase{"AFoldersPlaceTaken", true, false, Meanwhile::placeTaken,
                "“Box” is in the Trash: something else now stands where it was.", "[theirs.txt]",
                "Box=[inside.txt]", "Box.trashinfo=from/Box"},
        BinCase{"TheFolderItCameFromGone", false, false, Meanwhile::folderGone,
                "“pic.png” is in the Trash: the folder it came from is gone.", "", "pic.png=ours",
                "pic.png.trashinfo=from/pic.png"},
        BinCase{"TakenOutOfTheTrashMeanwhile", false, false, Meanwhile::takenOut, "", "ours", "", ""}),
    [](const ::testing::TestParamInfo<BinCase>& info) { return std::string(info.param.name); });

// Another program that puts a file of its own at the item's name in the
// Trash in the very moment undo takes the item out (after undo's look,
// before its move) does not get that file moved into the item's folder:
// undo looks again once it has moved, finds what came is not the item, and
// moves it back into the Trash, whose it is. The item itself is gone (the
// other program's file went over it), and undo says so. Undo used to move
// the other program's file out and drop the item's record. The moment
// lasts microseconds: the undo runs in a copy of the test program whose
// renames are held (HeldRenames), and the other program acts at the first.
TEST(ShelfTrashUndoHeld, AnotherPutAtItsNameAsItIsTakenOutGoesBackToTheTrash)
{
    TestSupport::CaseFolder folder;  // the copy of the program works in it too
    ASSERT_TRUE(folder.isValid());
    const QString bin = QDir::homePath() + QStringLiteral("/.local/share/Trash");
    const QString place = folder.path() + QStringLiteral("/from/pic.png");
    std::optional<TestSupport::WritingProgram> other;
    if (!TestSupport::ChildRun::isChild())
        other.emplace();

    const QByteArray binned = QFile::encodeName(bin + QStringLiteral("/files/"));
    int renames = 0;
    bool saved = false;
    const auto atRename = [&](const QByteArray& from, const QByteArray&) {
        if (++renames == 1 && from.startsWith(binned))
            saved = other->renameOver(QFile::decodeName(from));
    };
    const TestSupport::ChildOutcome outcome = TestSupport::runHoldingRenames(
        [&]() -> std::string {
            if (!QDir().mkpath(QFileInfo(place).path()) || !TestSupport::writeFile(place, "ours"))
                return "the item could not be made";
            const Catch::JobOutcome done = Catch::JobRunner::work(
                &Holdra::HoldraTool::runFileJob, QStringLiteral("trash"), {QUrl::fromLocalFile(place)});
            if (!done.result)
                return "the job failed: " + done.failure.toStdString();
            if (!TestSupport::holdRenames())
                return "the copy's renames can't be held";
            const Catch::UndoLeft left = Catch::JobUndo::undo(*done.result, done.footprint);
            return left.isEmpty() ? std::string() : Catch::ResultWords::undoLeft(left).toStdString();
        },
        atRename);
    const QStringList inBin = QDir(bin + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList records = QDir(bin + QStringLiteral("/info")).entryList(QDir::Files);
    const QByteArray theirs = TestSupport::readFile(bin + QStringLiteral("/files/pic.png"));
    const bool placeTaken = Platform::NoReplace::taken(place);
    Platform::Leftover::remove(bin);

    ASSERT_TRUE(outcome.exited && outcome.status == 0)
        << "the copy ended before it answered (status " << outcome.status << ", signal " << outcome.signal
        << "): " << outcome.answer;
    EXPECT_TRUE(saved) << "the other program did not put its file in the Trash in the moment";
    EXPECT_EQ(renames, 2) << "undo's move out of the Trash, and the other program's file's move back";
    EXPECT_EQ(outcome.answer, "“pic.png” is no longer in the Trash: it has been deleted or moved out since.");
    EXPECT_FALSE(placeTaken) << "the other program's file was left where the item was";
    EXPECT_EQ(inBin, QStringList{QStringLiteral("pic.png")});
    EXPECT_EQ(theirs, "theirs\n");
    EXPECT_EQ(records, QStringList{QStringLiteral("pic.png.trashinfo")});
}

// Another program swaps the item's name in the Trash with another item's
// there (renameat2 with RENAME_EXCHANGE), one swap after another, for as
// long as undo runs: a look at one name, then another, can miss the item
// as it moves between them. Wherever undo leaves it, its words say where:
// back, with nothing said; or in the Trash, by a name it was met at, or that
// things kept moving there. Never that it is no longer in the Trash while
// it lies there: undo used to say so whenever its look at the item's name met
// the other item. What the words may say does not hang on how the swaps
// fall; each try checks them against where the item is once the swaps have
// stopped.
TEST(ShelfTrashUndoSwapped, UndoNeverSaysAnItemSwappedAboutInTheTrashIsGone)
{
    constexpr int kTries = 100;
    const QString bin = QDir::homePath() + QStringLiteral("/.local/share/Trash");
    const QString files = bin + QStringLiteral("/files/");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString place = folder.path() + QStringLiteral("/from/pic.png");
    const QString theirs = folder.path() + QStringLiteral("/elsewhere/other.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).path()) && QDir().mkpath(QFileInfo(theirs).path()));
    const std::set<std::string> inTheTrash{
        "“pic.png” is in the Trash as “other.png”: it has been renamed there since.",
        "“pic.png” is in the Trash: things kept moving there while Undo tried to take it out.",
        "“pic.png” may still be in the Trash: things kept moving there while Undo looked for it.",
    };
    long swaps = 0;
    int back = 0;
    for (int each = 0; each < kTries; ++each) {
        SCOPED_TRACE(each);
        Platform::Leftover::remove(bin);
        Platform::Leftover::remove(place);
        ASSERT_TRUE(TestSupport::writeFile(place, "ours") && TestSupport::writeFile(theirs, "them"));
        ASSERT_EQ(Platform::Trash::move(theirs).value_or(QString()), files + QStringLiteral("other.png"));
        const Catch::JobOutcome binned = Catch::JobRunner::work(&Holdra::HoldraTool::runFileJob,
                                                                QStringLiteral("trash"), {QUrl::fromLocalFile(place)});
        ASSERT_TRUE(binned.result) << binned.failure.toStdString();
        ASSERT_TRUE(TestSupport::readFile(files + QStringLiteral("pic.png")) == "ours");

        TestSupport::EntrySwapper swapper(QFile::encodeName(files + QStringLiteral("pic.png")),
                                          QFile::encodeName(files + QStringLiteral("other.png")));
        swapper.waitUntilAtWork();
        const Catch::UndoLeft left = Catch::JobUndo::undo(*binned.result, binned.footprint);
        swapper.stop();
        swaps += swapper.swaps();

        const std::string words = left.isEmpty() ? std::string() : Catch::ResultWords::undoLeft(left).toStdString();
        const QByteArray atPlace = TestSupport::readFile(place);
        const bool inBin = TestSupport::readFile(files + QStringLiteral("pic.png")) == "ours"
                           || TestSupport::readFile(files + QStringLiteral("other.png")) == "ours";
        EXPECT_EQ(QFile::exists(bin + QStringLiteral("/info/pic.png.trashinfo")), inBin) << "the item's record";
        if (atPlace == "ours") {
            ++back;
            EXPECT_FALSE(inBin);
            EXPECT_EQ(words, "") << "the item is back";
        } else {
            ASSERT_TRUE(inBin) << "the item is neither back nor in the Trash";
            EXPECT_TRUE(inTheTrash.count(words)) << "the item lies in the Trash, and undo says: " << words;
            EXPECT_EQ(atPlace, "") << "the other item was left where the item was";
        }
    }
    Platform::Leftover::remove(bin);
    EXPECT_GT(swaps, 0) << "nothing was swapped";
    RecordProperty("back", back);
}
