/*
 * Moves real files into the home bin and back, and checks the bin's names, its records and how a
 * place leads back to its bin. The originals lie in a temporary folder made anew for a test, but
 * the bin is the one TrashBin::home() names, so what a test leaves there would reach the next one
 * unless it is cleared. A move is checked at both ends: the item in the bin's files folder, and a
 * record of the same name plus .trashinfo in its info folder; a restore has to clear both. Records
 * are decoded by Qt or written by hand, so the bin's own code is not its only judge. The volume
 * tests use temporary folders and bare paths as tops, so they need no mount.
 */
#include "Platform/Files/Leftover.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/Trash.h"
#include "Platform/Files/TrashBin.h"
#include "Platform/Files/TrashRecord.h"
#include "TestSupport/BoundedRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Shared ground of the tests: a folder for the originals, and helpers that look at the bin through
// plain file access rather than through Trash.
class TrashTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so no test works with an unusable
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override
    {
        // Leave the run's home bin empty and writable for the next case.
        QFile::setPermissions(bin().info(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // This has to follow the change of permissions: entries of a folder without write
        // permission cannot be removed, and one test leaves the info folder that way.
        QDir(bin().folder).removeRecursively();
    }

    static TrashBin bin() { return TrashBin::home(); }

    // Gives back the full path of the file it wrote. A file already there is overwritten, and the
    // bytes are on disk once the QFile closes on return. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    QString make(const QString& name, const QByteArray& bytes = "kept")
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    // A file that cannot be opened reads as empty, the same as an empty one, so the tests compare
    // with contents that are not empty.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every entry under the bin's two folders.
    static QStringList inBin()
    {
        // The walk does not go down into subfolders: a binned folder counts as one entry. A
        // missing bin folder adds nothing, so an empty list means no items and no records, whether
        // or not the folders exist.
        QStringList found;
        for (const QString& part : {bin().files(), bin().info()}) {
            QDirIterator walk(part, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            while (walk.hasNext())
                found << walk.next();
        }
        return found;
    }

    // The Path= value of a record, as written.
    static QByteArray recordedValue(const QString& recordPath)
    {
        // The first matching line wins, and 5 is the length of "Path=". The value stays escaped,
        // for the test to decode itself.
        for (const QByteArray& line : read(recordPath).split('\n')) {
            if (line.startsWith("Path="))
                return line.mid(5);
        }
        return {};
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(TrashTest, RecordsAreEscapedReadBackByAStandardDecoderAndRestorePutsEachBack)
{
    // A space, a bare percent sign, letters outside ASCII, and a name that already looks escaped.
    // The last shows that the percent sign itself must be escaped: a%20b.txt has to be recorded as
    // a%2520b.txt, since a plain a%20b.txt would decode to "a b.txt".
    const QString names[] = {QStringLiteral("two words.txt"), QStringLiteral("100% sure.txt"),
                             QStringLiteral("Grüße aus 東京.txt"), QStringLiteral("a%20b.txt")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The file holds its own name, so the read after the restore shows that the right item
        // came back.
        const QString original = make(name, name.toUtf8());
        const auto trashed = Trash::move(original);
        ASSERT_TRUE(trashed.has_value());
        EXPECT_FALSE(QFile::exists(original));
        EXPECT_EQ(QFileInfo(*trashed).absolutePath(), bin().files());
        // The name is kept unchanged because it is free: each round ends with an empty bin.
        EXPECT_EQ(QFileInfo(*trashed).fileName(), name);

        const QString record = bin().info() + u'/' + name + QStringLiteral(".trashinfo");
        const QByteArray text = read(record);
        EXPECT_TRUE(text.startsWith("[Trash Info]\n")) << text.toStdString();
        const QByteArray value = recordedValue(record);
        // Decoding leaves a raw space as it is, so the comparison with the original below would
        // not notice one.
        EXPECT_FALSE(value.contains(' ')) << value.toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(value), original);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n"))
                        .match(QString::fromLatin1(text))
                        .hasMatch())
            << text.toStdString();
        EXPECT_EQ(Trash::recordedPlace(*trashed), original);

        ASSERT_TRUE(Trash::restore(*trashed));
        EXPECT_EQ(read(original), name.toUtf8());
        EXPECT_EQ(inBin(), QStringList());
    }
}

TEST_F(TrashTest, AnItemOfATakenNameGetsAFreeOneAndKeepsItsOwnRecord)
{
    const auto first = Trash::move(make(QStringLiteral("Notes.txt"), "first"));
    // The first move freed the path, so both items have the same original place and differ only in
    // their bytes.
    const auto second = Trash::move(make(QStringLiteral("Notes.txt"), "second"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // The number goes before the suffix, so the item keeps its file type.
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("Notes 2.txt"));
    EXPECT_TRUE(QFile::exists(bin().info() + QStringLiteral("/Notes 2.txt.trashinfo")));
    EXPECT_EQ(Trash::recordedPlace(*second), folder.filePath(QStringLiteral("Notes.txt")));

    // Restoring never replaces what now stands at the old place: the item stays in the bin with its record.
    ASSERT_TRUE(Trash::restore(*second));
    EXPECT_FALSE(Trash::restore(*first));
    EXPECT_TRUE(Trash::holds(*first));
    EXPECT_EQ(read(folder.filePath(QStringLiteral("Notes.txt"))), "second");
    EXPECT_EQ(read(*first), "first");
}

TEST_F(TrashTest, RecordsOfBothFormsAreRead)
{
    // Escaped and raw values must both be read. In "two words%.txt" the percent sign is not
    // followed by two hex digits, so it stands for itself, as does the one that ends "100%". Line
    // ends of either kind are accepted and a relative path comes back as it is. A Path under
    // another heading, a record without a Path and an empty record give nothing.
    const struct {
        const char* text;
        std::optional<QString> path;
    } cases[] = {
        {"[Trash Info]\nPath=/home/me/two%20words%25.txt\nDeletionDate=2026-12-12T10:00:00\n",
         QStringLiteral("/home/me/two words%.txt")},
        {"[Trash Info]\nPath=/home/me/two words%.txt\nDeletionDate=2026-12-12T10:00:00\n",
         QStringLiteral("/home/me/two words%.txt")},
        {"[Trash Info]\r\nPath=/home/me/Gr%C3%BC%C3%9Fe\r\n", QStringLiteral("/home/me/Grüße")},
        {"[Trash Info]\nPath=/home/me/Grüße 100%\n", QStringLiteral("/home/me/Grüße 100%")},
        {"[Trash Info]\nPath=docs/a.txt\n", QStringLiteral("docs/a.txt")},
        {"[Other]\nPath=/x\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2026-12-12T10:00:00\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrashRecord::path(QByteArray(c.text)), c.path);
    }

    // A record in the raw form leads restore back to the right place.
    const QString original = make(QStringLiteral("raw 100%.txt"));
    const auto trashed = Trash::move(original);
    ASSERT_TRUE(trashed);
    QFile record(bin().info() + u'/' + QFileInfo(*trashed).fileName() + QStringLiteral(".trashinfo"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write("[Trash Info]\nPath=" + original.toUtf8() + "\nDeletionDate=2026-12-12T10:00:00\n");
    // Closing writes out what QFile still buffers; the restore opens the record by itself and must
    // find it whole.
    record.close();
    ASSERT_TRUE(Trash::restore(*trashed));
    EXPECT_TRUE(QFile::exists(original));
    EXPECT_EQ(inBin(), QStringList());
}

TEST_F(TrashTest, ALongNameIsShortenedInTheBinWhileTheRecordKeepsTheWholePath)
{
    // 246 bytes of letters, one of them two bytes wide, then ".txt": 250 bytes in all.
    const QString name = QString(QStringLiteral("é")) + QString(244, u'n') + QStringLiteral(".txt");
    // The name fits a folder that allows 255 bytes, as Linux file systems commonly do, but its
    // record would not: 250 and the 10 of ".trashinfo" make 260. That is why the name in the bin
    // has to be shorter.
    ASSERT_EQ(name.toUtf8().size(), 250);
    const QString original = make(name, "long");
    std::optional<QString> trashed;
    // The time limit turns a search for a free name that never ends into a failure.
    ASSERT_TRUE(TestSupport::endsWithin(20s, [&] { trashed = Trash::move(original); }));
    ASSERT_TRUE(trashed.has_value());
    const QString inside = QFileInfo(*trashed).fileName();
    EXPECT_LE(inside.toUtf8().size(), Trash::longestName);
    EXPECT_TRUE(inside.endsWith(QStringLiteral(".txt")));
    // Without the 4 characters of ".txt" the rest must be a beginning of the original name: the
    // cut is made at the end of the stem, before the suffix.
    EXPECT_TRUE(name.startsWith(inside.chopped(4)));
    EXPECT_EQ(Trash::recordedPlace(*trashed), original);

    // A second one of the same long name still finds a free short name.
    const QString again = make(name, "again");
    // The first item is still in the bin, so shortening alone would lead to a name that is taken.
    const auto second = Trash::move(again);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *trashed);
    EXPECT_LE(QFileInfo(*second).fileName().toUtf8().size(), Trash::longestName);

    ASSERT_TRUE(Trash::restore(*second));
    EXPECT_EQ(read(original), "again");
}

// An item whose own name is not UTF-8 goes to the bin as it is, by the bytes
// of its path: its record keeps those bytes escaped, as a standard decoder
// reads them back. A long one is cut by its bytes.
TEST_F(TrashTest, AnItemWhoseNameIsNotUtf8GoesToTheBinAsItIs)
{
    const QByteArray folderBytes = QFile::encodeName(folder.path());
    // Plain system calls take the path as bytes, with no QString between that could not hold such
    // a name. O_EXCL makes it fail if the name is already there.
    const auto makeAt = [](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd >= 0 && ::write(fd, "bytes", 5) == 5 && ::close(fd) == 0;
    };
    const QByteArray shortName("\xff.txt");
    // 254 bytes, which again fit a folder while the record's name, at 264, would not.
    const QByteArray longName = QByteArray(250, '\xfe') + ".txt";
    QList<QByteArray> inside;
    for (const QByteArray& name : {shortName, longName}) {
        SCOPED_TRACE(name.size());
        const QByteArray original = folderBytes + '/' + name;
        ASSERT_TRUE(makeAt(original));
        std::optional<QByteArray> trashed;
        ASSERT_TRUE(TestSupport::endsWithin(20s, [&] { trashed = Trash::move(original); }));
        ASSERT_TRUE(trashed.has_value());
        EXPECT_EQ(::access(original.constData(), F_OK), -1) << "the original is still there";
        EXPECT_EQ(::access(trashed->constData(), F_OK), 0) << "nothing is in the bin";
        EXPECT_TRUE(trashed->startsWith(QFile::encodeName(bin().files()) + '/'));
        inside << trashed->mid(trashed->lastIndexOf('/') + 1);
        QByteArray recorded;
        const QByteArray recordPath = QFile::encodeName(bin().info()) + '/' + inside.last() + ".trashinfo";
        const int fd = ::open(recordPath.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << "no record";
        // One read is enough here: 250 bytes escaped as three characters each make 750, which
        // leaves ample room for the folder's path and the other lines.
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t got = ::read(fd, text.data(), static_cast<size_t>(text.size()));
        ::close(fd);
        ASSERT_GT(got, 0);
        // Only the bytes read are looked at, as the rest of the buffer was never set.
        for (const QByteArray& line : text.left(got).split('\n')) {
            if (line.startsWith("Path="))
                recorded = line.mid(5);
        }
        // Compared as bytes, since decoding into a QString would replace those that are not UTF-8.
        EXPECT_EQ(QByteArray::fromPercentEncoding(recorded), original);
        EXPECT_FALSE(recorded.contains('\xff') || recorded.contains('\xfe')) << "not escaped";
    }
    ASSERT_EQ(inside.size(), 2);
    EXPECT_EQ(inside[0], shortName);
    EXPECT_LE(inside[1].size(), Trash::longestName);
    EXPECT_TRUE(inside[1].endsWith(".txt"));
    EXPECT_TRUE(longName.startsWith(inside[1].chopped(4)));
    // Names that are not UTF-8 are out of QDir's reach: the bin is emptied by their bytes.
    EXPECT_TRUE(Leftover::remove(bin().folder));
}

TEST_F(TrashTest, AReadOnlyRecordFolderFailsAtOnceAndLeavesTheFileWhereItWas)
{
    const QString original = make(QStringLiteral("Stay.txt"));
    ASSERT_TRUE(Trash::move(make(QStringLiteral("Warm-up.txt"))));  // makes the bin's folders
    // The folder can still be listed and entered, but no record can be made in it. This holds for
    // an ordinary user only; root is not bound by the mode.
    ASSERT_EQ(::chmod(QFile::encodeName(bin().info()).constData(), 0500), 0);
    std::optional<QString> trashed;
    QString why;
    ASSERT_TRUE(TestSupport::endsWithin(20s, [&] { trashed = Trash::move(original, &why); }));
    EXPECT_FALSE(trashed.has_value());
    EXPECT_EQ(why, QStringLiteral("The Trash can't be written to."));
    EXPECT_EQ(read(original), "kept");
    // No item may lie in the bin without a record, or nothing would tell where it came from.
    EXPECT_FALSE(QFile::exists(bin().files() + QStringLiteral("/Stay.txt")));
}

TEST_F(TrashTest, AVolumeBinIsChosenByTheRulesForSharedTrashFolders)
{
    const QString uid = QString::number(::getuid());
    // Uses lstat, so a link shows as a link and cannot pass for the folder it leads to.
    const auto mode = [](const QString& path) {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode;
    };
    // The sticky bit decides: .Trash with mode 01777 is used, with 0777 it is passed over for
    // .Trash- and the user's number, and so is a link even to a sticky folder. When that second
    // name is itself a link or open to others, there is no bin at all. The modes are set by chmod
    // because the umask would trim those given at creation.
    const struct {
        const char* name;
        std::function<void(const QString& top)> prepare;
        std::optional<QString> bin;  // relative to the top
    } cases[] = {
        {"nothing there yet", [](const QString&) {}, QStringLiteral(".Trash-") + uid},
        {"a sticky shared folder",
         [](const QString& top) {
             QDir().mkpath(top + "/.Trash");
             ::chmod(QFile::encodeName(top + "/.Trash").constData(), 01777);
         },
         QStringLiteral(".Trash/") + uid},
        {"a shared folder without the sticky bit",
         [](const QString& top) {
             QDir().mkpath(top + "/.Trash");
             ::chmod(QFile::encodeName(top + "/.Trash").constData(), 0777);
         },
         QStringLiteral(".Trash-") + uid},
        {"a link to a sticky folder",
         [](const QString& top) {
             QDir().mkpath(top + "/elsewhere");
             ::chmod(QFile::encodeName(top + "/elsewhere").constData(), 01777);
             QFile::link(top + "/elsewhere", top + "/.Trash");
         },
         QStringLiteral(".Trash-") + uid},
        {"our own folder name taken by a link",
         [uid](const QString& top) {
             QDir().mkpath(top + "/elsewhere");
             QFile::link(top + "/elsewhere", top + "/.Trash-" + uid);
         },
         std::nullopt},
        {"our own folder open to others",
         [uid](const QString& top) {
             QDir().mkpath(top + "/.Trash-" + uid);
             ::chmod(QFile::encodeName(top + "/.Trash-" + uid).constData(), 0777);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh top for each case, so no folder of an earlier one sways the choice.
        QTemporaryDir top;
        c.prepare(top.path());
        const auto chosen = TrashBin::onVolume(top.path());
        ASSERT_EQ(chosen.has_value(), c.bin.has_value());
        if (!chosen)
            continue;
        EXPECT_EQ(chosen->folder, top.path() + u'/' + *c.bin);
        EXPECT_TRUE(S_ISDIR(mode(chosen->folder)));
        // The bin must be a real folder open to its owner alone, also where its parent is open to
        // everyone.
        EXPECT_EQ(mode(chosen->folder) & 0777, 0700u);
        // A volume's record keeps the path from the top, and reads back whole.
        const QString item = top.path() + QStringLiteral("/Photos/a b.jpg");
        EXPECT_EQ(chosen->recordedPath(item), QStringLiteral("Photos/a b.jpg"));
        EXPECT_EQ(chosen->absolutePath(QStringLiteral("Photos/a b.jpg")), item);
        // An item's place in it names it, whatever lies there.
        const auto named = TrashBin::named(QFile::encodeName(chosen->files() + QStringLiteral("/a b.jpg")));
        ASSERT_TRUE(named);
        EXPECT_EQ(named->folder, chosen->folder);
        EXPECT_EQ(named->top, chosen->top);
    }
}

// A place the bin gave an item names that bin by its form alone, also once
// the bin has been emptied or removed; no other place does.
TEST_F(TrashTest, APlaceInABinNamesItsBinByItsFormAlone)
{
    const QString uid = QString::number(::getuid());
    const QString home = bin().files();
    // With the home bin gone, the answer can come only from the path's form.
    QDir(bin().folder).removeRecursively();
    // An item lies directly in a files folder, with or without a slash at its end. The files
    // folder itself, a place in info, one deeper inside a binned folder, another user's bin and an
    // ordinary folder called files name no bin. The home bin has an empty top; a volume's bin has
    // the folder that holds its .Trash or .Trash- entry.
    const struct {
        QString path;
        std::optional<QString> folder;
        QString top;
    } cases[] = {
        {home + QStringLiteral("/pic.png"), bin().folder, QString()},
        {home + QStringLiteral("/Box/"), bin().folder, QString()},
        {QStringLiteral("/media/usb/.Trash-%1/files/pic.png").arg(uid), QStringLiteral("/media/usb/.Trash-") + uid,
         QStringLiteral("/media/usb")},
        {QStringLiteral("/media/usb/.Trash/%1/files/pic.png").arg(uid), QStringLiteral("/media/usb/.Trash/") + uid,
         QStringLiteral("/media/usb")},
        {home, std::nullopt, {}},
        {bin().info() + QStringLiteral("/pic.png"), std::nullopt, {}},
        {home + QStringLiteral("/Box/pic.png"), std::nullopt, {}},
        {QStringLiteral("/media/usb/.Trash-%1/files/pic.png").arg(::getuid() + 1), std::nullopt, {}},
        {QStringLiteral("/media/usb/.Trash/%1/files/pic.png").arg(::getuid() + 1), std::nullopt, {}},
        {folder.filePath(QStringLiteral("files/pic.png")), std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto named = TrashBin::named(QFile::encodeName(c.path));
        ASSERT_EQ(named.has_value(), c.folder.has_value());
        if (!named)
            continue;
        EXPECT_EQ(named->folder, *c.folder);
        EXPECT_EQ(named->top, c.top);
    }
}

TEST_F(TrashTest, AFolderGoesToTheBinAndComesBackWhole)
{
    QDir(folder.path()).mkpath(QStringLiteral("Album/inner"));
    make(QStringLiteral("Album/inner/x.txt"), "deep");
    // The slash at the end is deliberate here and below: move, holds and restore must all take a
    // folder's path written that way.
    const auto trashed = Trash::move(folder.filePath(QStringLiteral("Album")) + u'/');
    ASSERT_TRUE(trashed);
    EXPECT_TRUE(Trash::holds(*trashed + u'/'));
    // Here the destination is passed in, where the other tests leave it to the record.
    ASSERT_TRUE(Trash::restore(*trashed + u'/', folder.filePath(QStringLiteral("Album"))));
    EXPECT_EQ(read(folder.filePath(QStringLiteral("Album/inner/x.txt"))), "deep");
    EXPECT_EQ(inBin(), QStringList());
}
