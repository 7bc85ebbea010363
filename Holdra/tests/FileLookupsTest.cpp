#include "Holdra/Shelf/FileBookmark.h"
#include "Holdra/Shelf/FileLookups.h"

#include "Platform/Files/Paths.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using Holdra::FileBookmark;
using Holdra::FileLookups;
using Holdra::ShelfItem;

namespace {

class FileLookupsTest : public ::testing::Test {
protected:
    QString at(const QString& relative) const { return desk.filePath(relative); }
    QString write(const QString& relative, const QByteArray& bytes = "x") const
    {
        EXPECT_TRUE(TestFiles::write(at(relative), bytes));
        return at(relative);
    }
    ShelfItem itemFor(const QString& path) const
    {
        ShelfItem item;
        item.path = path;
        item.bookmark = FileBookmark::make(path).value_or(QByteArray());
        return item;
    }
    std::optional<FileLookups::Resolution> resolve(const ShelfItem& item) const
    {
        return FileLookups::resolve(item, {desk.path()});
    }
    static bool move(const QString& from, const QString& to)
    {
        QDir().mkpath(QFileInfo(to).path());
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }

    QTemporaryDir desk;
};

TEST_F(FileLookupsTest, TrashFoldersAreTold)
{
    struct Case {
        QString path;
        bool inTrash;
    };
    const QString homeBin = Platform::Paths::dataHome() + QStringLiteral("/Trash/files/report.pdf");
    const QList<Case> cases{
        {"/Users/me/.Trash/report.pdf", true},
        {"/Volumes/Stick/.Trashes/501/report.pdf", true},
        {"/media/me/Stick/.Trash-1000/files/report.pdf", true},
        {"/media/me/Stick/.Trash/1000/files/report.pdf", true},
        {homeBin, true},
        {"/home/me/Trash bin for later/report.pdf", false},
        {"/home/me/Documents/report.Trash", false},
        {"/home/me/Trash/report.pdf", false},
        {"/home/me/.Trash-me/report.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileLookups::isInTrash(c.path), c.inTrash);
    }
}

TEST_F(FileLookupsTest, AnUnchangedFileResolvesInPlaceWithNoNewBookmark)
{
    const ShelfItem item = itemFor(write("a.txt"));
    const auto found = resolve(item);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, at("a.txt"));
    EXPECT_FALSE(found->newBookmark);
}

struct MoveCase {
    const char* name;
    const char* from;
    const char* to;          // where the file (or the folder named by folderFrom) goes
    const char* folderFrom;  // when set, this folder is what moves
    const char* expected;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class FileMoveTest : public FileLookupsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FileMoveTest, IsFoundAgainWithANewBookmark)
{
    const MoveCase& c = GetParam();
    const ShelfItem item = itemFor(write(c.from, "contents"));
    if (c.folderFrom)
        ASSERT_TRUE(move(at(c.folderFrom), at(c.to)));
    else
        ASSERT_TRUE(move(at(c.from), at(c.to)));
    const auto found = resolve(item);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, at(c.expected));
    ASSERT_TRUE(found->newBookmark);
    // The new bookmark leads straight to the new place.
    const auto again = FileBookmark::resolve(*found->newBookmark, {desk.path()});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, at(c.expected));
    EXPECT_FALSE(again->stale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileMoveTest,
    ::testing::Values(MoveCase{"RenamedInPlace", "Work/draft.txt", "Work/final.txt", nullptr, "Work/final.txt"},
                      MoveCase{"MovedToASiblingFolder", "Work/draft.txt", "Other/draft.txt", nullptr,
                               "Other/draft.txt"},
                      MoveCase{"MovedDeeper", "Work/draft.txt", "Work/Old/2023/Q4/draft.txt", nullptr,
                               "Work/Old/2023/Q4/draft.txt"},
                      MoveCase{"ParentRenamed", "Work/Jobs/draft.txt", "Work/Done", "Work/Jobs", "Work/Done/draft.txt"},
                      MoveCase{"GrandparentRenamed", "Work/Jobs/Week/draft.txt", "Work/Archive", "Work/Jobs",
                               "Work/Archive/Week/draft.txt"},
                      MoveCase{"NonAsciiNames", "Wörk/Ünïcode draft.txt", "Wörk/Ändern/Entwurf é.txt", nullptr,
                               "Wörk/Ändern/Entwurf é.txt"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(FileLookupsTest, AFileMovedIntoAUsualFolderIsFound)
{
    const QString home = Platform::Paths::home();
    QTemporaryDir far(home + QStringLiteral("/far-XXXXXX"));
    const QString path = far.filePath("deep/inside/notes.txt");
    ASSERT_TRUE(TestFiles::write(path, "n"));
    ShelfItem item = itemFor(path);
    const QString target = Platform::Paths::documents() + QStringLiteral("/notes moved.txt");
    ASSERT_TRUE(move(path, target));
    QDir(far.filePath("deep")).removeRecursively();
    const auto found = FileLookups::resolve(item);  // the user's usual folders
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, target);
    QFile::remove(target);
}

TEST_F(FileLookupsTest, ADeletedFileIsMissing)
{
    const ShelfItem item = itemFor(write("Work/gone.txt"));
    ASSERT_TRUE(QFile::remove(at("Work/gone.txt")));
    EXPECT_FALSE(resolve(item));
}

TEST_F(FileLookupsTest, AFileSavedOverIsFoundAtItsPathWithARenewedBookmark)
{
    const ShelfItem item = itemFor(write("Work/report.txt", "old"));
    // An application saving safely: writes a new file and renames it over the old one.
    write("Work/.report.txt.new", "new");
    ASSERT_TRUE(move(at("Work/.report.txt.new"), at("Work/report.txt")));
    const auto found = resolve(item);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, at("Work/report.txt"));
    ASSERT_TRUE(found->newBookmark);
    ShelfItem renewed = item;
    renewed.bookmark = *found->newBookmark;
    EXPECT_FALSE(resolve(renewed)->newBookmark);
}

TEST_F(FileLookupsTest, AnEntryWithoutABookmarkGetsOneFromItsPath)
{
    ShelfItem item;
    item.path = write("plain.txt");
    const auto found = resolve(item);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, item.path);
    EXPECT_TRUE(found->newBookmark);
}

TEST_F(FileLookupsTest, AFileInTheBinIsMissingUnlessSomethingIsBackAtItsPath)
{
    const QString home = Platform::Paths::home();
    const QString path = home + QStringLiteral("/to be binned.txt");
    ASSERT_TRUE(TestFiles::write(path, "bin"));
    const ShelfItem item = itemFor(path);
    const QString binned = Platform::Paths::dataHome() + QStringLiteral("/Trash/files/to be binned.txt");
    ASSERT_TRUE(move(path, binned));
    // Even a search that reaches into the bin does not count it as found.
    EXPECT_FALSE(FileLookups::resolve(item, {QFileInfo(binned).path()}));
    ASSERT_TRUE(move(binned, path));
    EXPECT_TRUE(FileLookups::resolve(item, {desk.path()}));
    QFile::remove(path);
}

TEST_F(FileLookupsTest, AnUnreadableBookmarkFallsBackOnThePath)
{
    ShelfItem item;
    item.path = write("b.txt");
    item.bookmark = "not a bookmark at all";
    const auto found = resolve(item);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, item.path);
}

TEST_F(FileLookupsTest, SameFileSeesThroughDetoursLinksAndSecondNames)
{
    const QString a = write("Work/a.txt");
    write("Work/b.txt");
    write("Else/a.txt");
    ASSERT_TRUE(QFile::link(a, at("link to a")));
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(at("Work/hard a.txt")).constData()), 0);
    EXPECT_TRUE(FileLookups::sameFile(a, at("Work/../Work/a.txt")));
    EXPECT_TRUE(FileLookups::sameFile(a, at("link to a")));
    EXPECT_TRUE(FileLookups::sameFile(a, at("Work/hard a.txt")));
    EXPECT_FALSE(FileLookups::sameFile(a, at("Work/b.txt")));
    EXPECT_FALSE(FileLookups::sameFile(a, at("Else/a.txt")));
    EXPECT_FALSE(FileLookups::sameFile(a, at("nothing.txt")));
}

TEST_F(FileLookupsTest, CanonicalPathsResolveLinksEvenForPathsThatDoNotExistYet)
{
    QDir().mkpath(at("Real/Inner"));
    ASSERT_TRUE(QFile::link(at("Real"), at("Alias")));
    const QString real = QFileInfo(at("Real")).canonicalFilePath();
    EXPECT_EQ(FileLookups::canonicalPath(at("Alias/Inner/../Inner/new.txt")), real + "/Inner/new.txt");
    EXPECT_EQ(FileLookups::canonicalPath(at("Alias")), real);
}

TEST_F(FileLookupsTest, KindsAreDescribed)
{
    QDir().mkpath(at("Folder"));
    EXPECT_EQ(FileLookups::kindDescription(at("Folder"), true), "Folder");
    EXPECT_EQ(FileLookups::kindDescription(write("blob", QByteArray("\x01\x02\x03\xff\xfe", 5)), false), "Document");
    const QString pdf = FileLookups::kindDescription(write("paper.pdf", "%PDF-1.4\n"), false);
    EXPECT_TRUE(pdf.contains("PDF")) << pdf.toStdString();
    EXPECT_NE(FileLookups::kindDescription(write("notes.txt", "hello"), false), "Document");
}

TEST_F(FileLookupsTest, ExistenceFollowsLinks)
{
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));
    EXPECT_FALSE(FileLookups::exists(at("dangling")));
    EXPECT_TRUE(FileLookups::exists(write("here")));
}

TEST_F(FileLookupsTest, ABookmarkOfNothingIsNone)
{
    EXPECT_FALSE(FileBookmark::make(at("no such file")));
    EXPECT_FALSE(FileBookmark::resolve(QByteArray(), {desk.path()}));
    EXPECT_FALSE(FileBookmark::resolve("{\"path\": \"relative\"}", {desk.path()}));
}

} // namespace
