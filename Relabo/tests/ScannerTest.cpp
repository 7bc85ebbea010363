/*
 * Checks how dropped paths become file entries: what a folder yields, in which order and without
 * repeats, and what is read for each file, down to the capture date in its EXIF data. Every test
 * starts from the same small tree under drop, and photos with chosen dates are made on the spot
 * through libvips. Many tests are about what a scan must not do: follow a link, wait on a pipe,
 * read an endless device, end the program over a tiny picture, or read a file swapped in under the
 * same name.
 */
#include "Platform/Image/VipsRuntime.h"
#include "Relabo/Scan/Scanner.h"
#include "Fixtures.h"
#include "TestSupport/BoundedRun.h"
#include "TestSupport/SwapOnOpen.h"
#include "TestSupport/TooShortPictures.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

// GLib names a struct member "signals", which Qt keeps as a keyword.
#include "Platform/Image/Vips.h"

#include <memory>
#include <sys/stat.h>

using namespace Relabo;
using namespace std::chrono_literals;

namespace {

class ScannerTest : public RelaboTest::TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        write("drop/b.txt");
        // By characters a10 sorts before a9. The listings expect a9 first, so digits have to be
        // compared as numbers.
        write("drop/a10.txt");
        write("drop/a9.txt");
        // The dotted names cover a hidden file, a hidden folder at the top and one inside sub.
        // None of them may turn up in a listing, even with subfolders included.
        write("drop/.hidden");
        write("drop/sub/c.txt");
        write("drop/sub/.secret/d.txt");
        write("drop/.cache/e.txt");
    }

    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }

    QStringList relativePaths(const QList<FileItem>& items) const
    {
        QStringList result;
        for (const FileItem& entry : items)
            result.append(QDir(root()).relativeFilePath(entry.path()));
        return result;
    }

    // A small JPEG carrying the given EXIF text fields, written by libvips.
    QString photo(const QString& relative, const QList<std::pair<const char*, const char*>>& fields) const
    {
        // libvips has to be running before the first vips call. This runs for every photo, so
        // starting again must do no harm.
        EXPECT_TRUE(Platform::VipsRuntime::ensureStarted());
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        VipsImage* image = nullptr;
        EXPECT_EQ(vips_black(&image, 8, 8, "bands", 3, nullptr), 0);
        VipsImage* bytes = nullptr;
        // The new image keeps its own reference to its source, so the source can be released on
        // the next line.
        EXPECT_EQ(vips_cast_uchar(image, &bytes, nullptr), 0);
        g_object_unref(image);
        // When saving a JPEG, libvips builds the EXIF block from metadata fields with names like
        // these, so setting them as strings is enough.
        for (const auto& [name, value] : fields)
            vips_image_set_string(bytes, name, value);
        EXPECT_EQ(vips_jpegsave(bytes, QFile::encodeName(full).constData(), nullptr), 0);
        g_object_unref(bytes);
        return full;
    }
};

struct FlagCase {
    const char* label;
    bool foldersAsItems;
    bool includeSubfolders;
    QStringList paths;
};

} // namespace

TEST_F(ScannerTest, ADroppedFolderByItsFlags)
{
    // foldersAsItems decides first: once it is set the folder is a single row, and
    // includeSubfolders makes no difference, as the last two cases show.
    const QList<FlagCase> cases{
        {"files only", false, false, {"drop/a9.txt", "drop/a10.txt", "drop/b.txt"}},
        {"with subfolders", false, true, {"drop/a9.txt", "drop/a10.txt", "drop/b.txt", "drop/sub/c.txt"}},
        {"folder as one row", true, false, {"drop"}},
        {"folder as one row wins", true, true, {"drop"}},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto items = Scanner::items({url("drop")}, c.foldersAsItems, c.includeSubfolders);
        EXPECT_EQ(relativePaths(items), c.paths);
    }
    const auto folder = Scanner::items({url("drop")}, true, false);
    ASSERT_EQ(folder.size(), 1);
    // A folder row keeps its whole name together, with no extension split off, and reports size 0
    // rather than the size of its contents.
    EXPECT_TRUE(folder.first().isDirectory);
    EXPECT_FALSE(folder.first().splitsExtension);
    EXPECT_EQ(folder.first().size, 0);
}

TEST_F(ScannerTest, FilesOfAFolderInTheFileViewersOrder)
{
    QStringList names;
    for (const QUrl& file : Scanner::files(url("drop"), false))
        names.append(file.fileName());
    EXPECT_EQ(names, (QStringList{"a9.txt", "a10.txt", "b.txt"}));
    // A folder that doesn't exist gives an empty list, not an error.
    EXPECT_TRUE(Scanner::files(url("nowhere"), true).isEmpty());
}

TEST_F(ScannerTest, EachPathIsListedOnceAtItsFirstPlace)
{
    // b.txt is named first and keeps that place. The folder then adds a9 and a10, its own b.txt
    // being a repeat, and the last URL is a9 again once "sub/.." is resolved. Five mentions beyond
    // the first places thus add nothing, leaving three rows.
    const auto items =
        Scanner::items({url("drop/b.txt"), url("drop"), url("drop/b.txt"), url("drop/sub/../a9.txt")}, false, false);
    EXPECT_EQ(relativePaths(items), (QStringList{"drop/b.txt", "drop/a9.txt", "drop/a10.txt"}));
    EXPECT_NE(items[0].id, Scanner::items({url("drop/b.txt")}, false, false).first().id)
        << "every scan makes fresh ids";
}

TEST_F(ScannerTest, PathsAreStandardized)
{
    // Has both a "." and a ".." step. The folder and the name must come out as if neither had been
    // there.
    const auto entry = Scanner::item(QUrl::fromLocalFile(root() + "/drop/./sub/../b.txt"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->directory, path("drop"));
    EXPECT_EQ(entry->name, QStringLiteral("b.txt"));
}

TEST_F(ScannerTest, WhatCannotBeReadIsLeftOut)
{
    EXPECT_EQ(Scanner::item(url("drop/gone.txt")), std::nullopt);
    // A missing file and a web address are skipped without a row.
    EXPECT_TRUE(Scanner::items({url("drop/gone.txt"), QUrl("https://example.com/a.txt")}, false, false).isEmpty());
    EXPECT_TRUE(Scanner::items({}, false, false).isEmpty());
    folder("empty");
    // The empty folder does exist, but with foldersAsItems off only its files would count, and it
    // has none.
    EXPECT_TRUE(Scanner::items({url("empty")}, false, true).isEmpty());
}

TEST_F(ScannerTest, SizeAndDatesComeFromTheFileSystem)
{
    const QString file = write("sized.txt", QByteArray(1234, 'x'));
    const auto entry = Scanner::item(QUrl::fromLocalFile(file));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->size, 1234);
    EXPECT_FALSE(entry->isDirectory);
    EXPECT_TRUE(entry->splitsExtension);
    ASSERT_TRUE(entry->modified.has_value());
    // The expected time comes straight from stat. Whole seconds are compared, because stat counts
    // nanoseconds and QDateTime stops at milliseconds.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(entry->modified->toSecsSinceEpoch(), qint64(st.st_mtim.tv_sec));
    EXPECT_EQ(entry->captured, std::nullopt) << "a text file has no capture date";
}

TEST_F(ScannerTest, ALinkIsAnEntryOfItsOwnAndIsNotFollowed)
{
    // The link points to a folder holding c.txt. Following it would list that file; instead the
    // link itself is the one row, and not as a directory.
    ASSERT_TRUE(QFile::link(path("drop/sub"), path("linked")));
    const auto items = Scanner::items({url("linked")}, false, false);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().name, QStringLiteral("linked"));
    EXPECT_FALSE(items.first().isDirectory);
}

TEST_F(ScannerTest, CaptureDatesComeFromExif)
{
    // The EXIF text names no time zone, so it is read as local time and the expected date is built
    // in the system's zone.
    const QDateTime christmas(QDate(2023, 12, 25), QTime(18, 0), QTimeZone::systemTimeZone());
    // The two fields hold different years, which shows that the original date wins. The next photo
    // has only the digitized date, which then serves instead.
    const QString original = photo("photos/original.jpg", {{"exif-ifd2-DateTimeOriginal", "2023:12:25 18:00:00"},
                                                           {"exif-ifd2-DateTimeDigitized", "2020:01:01 00:00:00"}});
    const QString digitized = photo("photos/digitized.jpg", {{"exif-ifd2-DateTimeDigitized", "2023:12:25 18:00:00"}});
    const QString none = photo("photos/none.jpg", {});
    const QString broken = write("photos/broken.jpg", "not a picture");

    EXPECT_EQ(Scanner::captureDate(QUrl::fromLocalFile(original)), christmas);
    EXPECT_EQ(Scanner::captureDate(QUrl::fromLocalFile(digitized)), christmas);
    EXPECT_EQ(Scanner::captureDate(QUrl::fromLocalFile(none)), std::nullopt);
    EXPECT_EQ(Scanner::captureDate(QUrl::fromLocalFile(broken)), std::nullopt);

    const auto entry = Scanner::item(QUrl::fromLocalFile(original));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->captured, christmas);
}

TEST_F(ScannerTest, OnlyARegularFileIsReadForItsCaptureDateAndNothingWaits)
{
    const QDateTime christmas(QDate(2023, 12, 25), QTime(18, 0), QTimeZone::systemTimeZone());
    const QString dated = photo("special/dated.jpg", {{"exif-ifd2-DateTimeOriginal", "2023:12:25 18:00:00"}});
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends. All the
    // names end in .jpg, so the kind of file has to be checked, not just its extension.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("special/pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("special/zero.jpg")));
    QDir().mkpath(path("special/folder.jpg"));
    const struct {
        QString file;
        std::optional<QDateTime> date;
    } cases[] = {{dated, christmas},
                 {path("special/pipe.jpg"), std::nullopt},
                 {path("special/zero.jpg"), std::nullopt},
                 {path("special/folder.jpg"), std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The result is shared with the work, so a call that outlasts the limit would still write
        // to valid memory.
        auto date = std::make_shared<std::optional<QDateTime>>();
        ASSERT_TRUE(TestSupport::endsWithin(20s, [date, url = QUrl::fromLocalFile(c.file)] {
            *date = Scanner::captureDate(url);
        }));
        EXPECT_EQ(*date, c.date);
    }
}

// In a fresh program, which starts libvips the way a scan meets such a file
// first: an empty photo used to end the whole program.
TEST_F(ScannerTest, FilesTooShortToBePicturesAreListedUndatedAndEndNothing)
{
    ASSERT_TRUE(TestSupport::writeTooShortPictures(folder("short")));
    // The work runs in another program, so it gathers its findings in a string to be compared here
    // instead of using EXPECT.
    const std::string answer = TestSupport::answerOfAFreshProgram([&] {
        std::string said;
        for (const TestSupport::ShortFile& file : TestSupport::tooShortPictures())
            if (Scanner::captureDate(url("short/" + file.name)))
                said += file.name.toStdString() + " had a capture date\n";
        const QList<FileItem> items = Scanner::items({url("short")}, false, false);
        said += "listed " + std::to_string(items.size());
        for (const FileItem& entry : items)
            if (entry.captured)
                said += ", " + entry.name.toStdString() + " dated";
        return said;
    });
    // Any date found would add words to the answer, so equality shows both that every file was
    // listed and that none was dated.
    EXPECT_EQ(answer, "listed " + std::to_string(TestSupport::tooShortPictures().size()));
}

TEST_F(ScannerTest, APhotoSwappedUnderItsNameAfterItIsOpenedIsNotRead)
{
    const QDateTime christmas(QDate(2023, 12, 25), QTime(18, 0), QTimeZone::systemTimeZone());
    const QString dated = photo("swap/dated.jpg", {{"exif-ifd2-DateTimeOriginal", "2023:12:25 18:00:00"}});
    const QString other = photo("swap/other.jpg", {{"exif-ifd2-DateTimeOriginal", "2001:01:01 00:00:00"}});
    TestSupport::SwapOnOpen swap(dated, other);
    // Where the swap can't be set up the test is skipped, since it would prove nothing.
    if (!swap.ready())
        GTEST_SKIP() << swap.why();
    // Christmas belongs to the photo that was opened first. The 2001 date would mean the name was
    // looked up a second time.
    EXPECT_EQ(Scanner::captureDate(QUrl::fromLocalFile(dated)), christmas) << "the photo put under the name was read";
    // Without this check the test would also pass if the swap had never happened.
    EXPECT_TRUE(swap.swapped());
}

TEST_F(ScannerTest, NamesInFoldersKeepCapitalsAndAreComposed)
{
    write("names/IMG_0001.JPG");
    write("names/.DS_Store");
    // Written as "e" followed by a combining accent. The expected set holds the single composed
    // letter, so names that look the same also compare equal.
    write(QStringLiteral("names/cafe\u0301.txt"));
    folder("names/inner");
    const auto names = Scanner::names({path("names"), path("nowhere")});
    // A missing folder gets no key at all, which keeps it apart from a folder that is there but
    // empty.
    EXPECT_FALSE(names.contains(path("nowhere")));
    ASSERT_TRUE(names.contains(path("names")));
    // Unlike a scan, this includes hidden files and subfolders: their names are taken in the
    // folder too.
    EXPECT_EQ(names.value(path("names")),
              (QSet<QString>{"IMG_0001.JPG", ".DS_Store", QStringLiteral("caf\u00E9.txt"), "inner"}));
}
