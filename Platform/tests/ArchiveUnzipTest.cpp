// Unpacking hands the disk work to a thread of its own: these pin that the
// files still come out whole and in order, and that a failing disk or a stop
// part-way still ends the unzip with its own words.
#include "Platform/Archive/Archive.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/OneCore.h"
#include "TestSupport/OrdinaryUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

using Platform::Archive;

namespace {

// One member of a zip written byte by byte, so its headers can say what the
// member is not: sizes of the bytes as stored and as they unpack, each as the
// local header and the central directory give it.
struct HandMember {
    QByteArray name;
    QByteArray unpacked;      // what the member holds
    bool deflated = false;
    qint64 localStored = -1;  // -1: the true size
    qint64 localUnpacked = -1;
    qint64 centralStored = -1;
    qint64 centralUnpacked = -1;
    quint32 mode = 0100644;  // a link's target is what it holds
    // Sizes after the data, as a writer that could not seek back gives
    // them: the local header then says 0, and the sizes follow the data.
    bool sizesAfter = false;
    qint64 afterStored = -1;
    qint64 afterUnpacked = -1;
};

void put16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Raw deflate: qCompress's zlib stream without its length, header and check.
QByteArray rawDeflate(const QByteArray& bytes)
{
    const QByteArray zlib = qCompress(bytes, 9);
    return zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
}

QByteArray handMadeZip(const QList<HandMember>& members)
{
    QByteArray zip;
    QByteArray central;
    for (const HandMember& member : members) {
        const QByteArray stored = member.deflated ? rawDeflate(member.unpacked) : member.unpacked;
        const auto told = [](qint64 given, qsizetype real) { return quint32(given >= 0 ? given : real); };
        const quint32 offset = quint32(zip.size());
        const quint32 crc = crc32Of(member.unpacked);
        const quint32 method = member.deflated ? 8 : 0;
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, member.sizesAfter ? 0x08 : 0);
        put16(zip, method);
        put16(zip, 0);
        put16(zip, 0x21);
        put32(zip, member.sizesAfter ? 0 : crc);
        put32(zip, member.sizesAfter ? 0 : told(member.localStored, stored.size()));
        put32(zip, member.sizesAfter ? 0 : told(member.localUnpacked, member.unpacked.size()));
        put16(zip, quint32(member.name.size()));
        put16(zip, 0);
        zip.append(member.name).append(stored);
        if (member.sizesAfter) {
            put32(zip, 0x08074b50);
            put32(zip, crc);
            put32(zip, told(member.afterStored, stored.size()));
            put32(zip, told(member.afterUnpacked, member.unpacked.size()));
        }

        put32(central, 0x02014b50);
        put16(central, 0x031e);
        put16(central, 20);
        put16(central, member.sizesAfter ? 0x08 : 0);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, told(member.centralStored, stored.size()));
        put32(central, told(member.centralUnpacked, member.unpacked.size()));
        put16(central, quint32(member.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, member.mode << 16);
        put32(central, offset);
        central.append(member.name);
    }
    const quint32 centralAt = quint32(zip.size());
    zip.append(central);
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint32(members.size()));
    put16(zip, quint32(members.size()));
    put32(zip, quint32(central.size()));
    put32(zip, centralAt);
    put16(zip, 0);
    return zip;
}

class ArchiveUnzipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (m_dir.inherited())
            return;
        const QString folder = m_dir.filePath(QStringLiteral("Album"));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/notes")));
        // A stored member larger than the pieces that may wait for the disk,
        // and many small deflated ones after it.
        QByteArray noise(5 * 1024 * 1024 + 123, Qt::Uninitialized);
        QRandomGenerator generator(11);
        for (char& byte : noise)
            byte = static_cast<char>(generator.generate() & 0xFF);
        m_contents.insert(QStringLiteral("Album/film.mp4"), noise);
        for (int index = 0; index < 150; ++index)
            m_contents.insert(QStringLiteral("Album/notes/note %1.txt").arg(index),
                              QByteArray("line of note ").append(QByteArray::number(index)).append('\n').repeated(50 + index));
        for (auto it = m_contents.begin(); it != m_contents.end(); ++it) {
            QFile file(m_dir.filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
        }
        QString error;
        ASSERT_TRUE(Archive::zip({{folder, QStringLiteral("Album")}}, zipPath(), &error)) << error.toStdString();
    }

    QString zipPath() const { return m_dir.filePath(QStringLiteral("Album.zip")); }
    QString newFolder(const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        return QDir().mkpath(path) ? path : QString();
    }

    // What differs between the folder and what was zipped; nothing when
    // every file came back whole.
    std::string differences(const QString& out) const
    {
        std::string found;
        int files = 0;
        for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        if (files != m_contents.size())
            found += std::to_string(files) + " files; ";
        for (auto it = m_contents.begin(); it != m_contents.end(); ++it) {
            QFile file(QDir(out).filePath(it.key()));
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != it.value())
                found += it.key().toStdString() + " differs; ";
        }
        return found;
    }

    TestSupport::CaseFolder m_dir;  // a child of the test works in it too
    QMap<QString, QByteArray> m_contents;
};


// Holds the calling process to one core, so that it sees one core too.
bool keepToOneCore()
{
    return TestSupport::holdToOneCore() && QThread::idealThreadCount() == 1;
}

// With cores to spare the work is spread over threads; on one core it is
// all done on the caller's: the same files either way.
TEST_F(ArchiveUnzipTest, ManyMembersAndALargeStoredOneComeBackWhole)
{
    const QString out = newFolder(QStringLiteral("out"));
    QString error;
    ASSERT_TRUE(Archive::unzip(zipPath(), out, &error)) << error.toStdString();
    EXPECT_EQ(differences(out), "");
}

TEST_F(ArchiveUnzipTest, OnOneCoreTheMembersComeBackWholeToo)
{
    const QString out = newFolder(QStringLiteral("out"));
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild([&] {
        if (!keepToOneCore())
            return std::string("not held to one core");
        QString failure;
        return Archive::unzip(zipPath(), out, &failure) ? std::string("unpacked") : failure.toStdString();
    });
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.answer, "unpacked");
    EXPECT_EQ(differences(out), "");
}

// In a child whose files may not pass 1 MB: the stored member's writes fail
// part-way with EFBIG, as on a disk that is full.
std::string unzipOnFullDisk(const QString& zip, const QString& out, bool oneCore)
{
    TestSupport::ChildLimits limits;
    limits.fileSize = 1024 * 1024;
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            if (oneCore && !keepToOneCore())
                return std::string("not held to one core");
            QString error;
            const bool unpacked = Archive::unzip(zip, out, &error);
            return std::string(unpacked ? "unpacked" : "failed: ") + error.toStdString();
        },
        limits);
    return outcome.exited ? outcome.answer : std::string("did not end by itself");
}

TEST_F(ArchiveUnzipTest, AFullDiskFailsTheUnzipWithAPlainReason)
{
    const QString out = newFolder(QStringLiteral("full"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(unzipOnFullDisk(zipPath(), out, false), "failed: The file is too large for that disk.");
}

TEST_F(ArchiveUnzipTest, AFullDiskFailsTheUnzipOnOneCoreToo)
{
    const QString out = newFolder(QStringLiteral("full"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(unzipOnFullDisk(zipPath(), out, true), "failed: The file is too large for that disk.");
}

// What lies in the folder already, a file or a link, stays as it is: the
// unzip fails instead of writing over it or through it.
TEST_F(ArchiveUnzipTest, WhatIsInTheFolderAlreadyIsNeverReplaced)
{
    const QString away = newFolder(QStringLiteral("away"));
    const QString zip = m_dir.filePath(QStringLiteral("plain.zip"));
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write(handMadeZip({{.name = "notes.txt", .unpacked = "from the zip"},
                                        {.name = "link.txt", .unpacked = "from the zip"}})) > 0);
    file.close();
    const QString out = newFolder(QStringLiteral("taken"));
    {
        QFile mine(QDir(out).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    }
    ASSERT_TRUE(QFile::link(QDir(away).filePath(QStringLiteral("planted.txt")), QDir(out).filePath(QStringLiteral("link.txt"))));
    QString error;
    EXPECT_FALSE(Archive::unzip(zip, out, &error));
    EXPECT_EQ(error, QStringLiteral("Something of that name is already there."));
    QFile mine(QDir(out).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
    EXPECT_FALSE(QFileInfo::exists(QDir(away).filePath(QStringLiteral("planted.txt"))));
    EXPECT_TRUE(QFileInfo(QDir(out).filePath(QStringLiteral("link.txt"))).isSymLink());
}

TEST_F(ArchiveUnzipTest, AnUnzipAskedToStopStopsWithItsOwnWords)
{
    for (const int allowed : {0, 3, 40}) {
        SCOPED_TRACE(allowed);
        const QString out = newFolder(QStringLiteral("stopped %1").arg(allowed));
        int asked = 0;
        QString error;
        EXPECT_FALSE(Archive::unzip(zipPath(), out, &error, Archive::Limits(), [&] { return ++asked > allowed; }));
        EXPECT_EQ(error, Archive::stoppedMessage);
        EXPECT_EQ(asked, allowed + 1);
    }
}

// A zip whose headers lie about its members' sizes is a damaged zip, never a
// disk that failed.
TEST_F(ArchiveUnzipTest, AZipWhoseSizesLieIsCalledDamaged)
{
    // More than one piece of what is unpacked at a time, so pieces reach the
    // disk before the member's end shows the lie.
    const QByteArray words = QByteArray("words that fill a member of a zip. ").repeated(60000);
    const QByteArray first = "the member before";
    const struct {
        const char* name;
        HandMember member;
    } cases[] = {
        {"the true sizes", {.name = "b.txt", .unpacked = words, .deflated = true}},
        {"stored, told smaller",
         {.name = "b.txt", .unpacked = words, .localStored = 50, .localUnpacked = 50, .centralStored = 50, .centralUnpacked = 50}},
        {"stored, told larger",
         {.name = "b.txt", .unpacked = words, .localStored = 5000, .localUnpacked = 5000, .centralStored = 5000,
          .centralUnpacked = 5000}},
        {"deflated, unpacking to more than told",
         {.name = "b.txt", .unpacked = words, .deflated = true, .localUnpacked = 50, .centralUnpacked = 50}},
        {"deflated, unpacking to less than told",
         {.name = "b.txt", .unpacked = words, .deflated = true, .localUnpacked = 10000000, .centralUnpacked = 10000000}},
        {"local header and directory disagree",
         {.name = "b.txt", .unpacked = words, .localStored = 50, .localUnpacked = 50}},
        {"sizes after the data, the directory telling less",
         {.name = "b.txt", .unpacked = words, .deflated = true, .centralUnpacked = 50, .sizesAfter = true}},
        {"sizes after the data, the directory telling more",
         {.name = "b.txt", .unpacked = words, .deflated = true, .centralUnpacked = 10000000, .sizesAfter = true}},
        {"stored, sizes after the data, the directory telling less",
         {.name = "b.txt", .unpacked = words, .centralStored = 50, .centralUnpacked = 50, .sizesAfter = true}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = m_dir.filePath(QStringLiteral("lying %1.zip").arg(++index));
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(handMadeZip({{.name = "a.txt", .unpacked = first}, c.member})) > 0);
        file.close();
        const QString out = newFolder(QStringLiteral("lying out %1").arg(index));
        QString error;
        const bool unpacked = Archive::unzip(zip, out, &error);
        if (index == 1) {
            ASSERT_TRUE(unpacked) << error.toStdString();
            QFile back(QDir(out).filePath(QStringLiteral("b.txt")));
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), words);
            continue;
        }
        EXPECT_FALSE(unpacked);
        EXPECT_EQ(error, QStringLiteral("This zip is damaged, so nothing was unpacked.")) << error.toStdString();
    }
}

// A link that cannot be followed is refused in words that say what it is:
// only one that leads out of the folder is said to point outside it.
TEST_F(ArchiveUnzipTest, ALinkThatLeadsNowhereIsCalledWhatItIs)
{
    constexpr quint32 link = 0120777;
    const struct {
        const char* name;
        QList<HandMember> members;
        QString error;
    } cases[] = {
        {"a link to itself",
         {{.name = "self", .unpacked = "self", .mode = link}},
         QStringLiteral("This zip has links that lead round in a loop (“self”), so nothing was unpacked.")},
        {"two links to each other",
         {{.name = "a", .unpacked = "b", .mode = link}, {.name = "b", .unpacked = "a", .mode = link}},
         QStringLiteral("This zip has links that lead round in a loop (“b”), so nothing was unpacked.")},
        {"a link with no target",
         {{.name = "nowhere", .unpacked = "", .mode = link}},
         QStringLiteral("This zip has a link that leads nowhere (“nowhere”), so nothing was unpacked.")},
        {"a link out of the folder",
         {{.name = "up", .unpacked = "../..", .mode = link}},
         QStringLiteral("This zip has a link that points outside its folder (“up”), so nothing was unpacked.")},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = m_dir.filePath(QStringLiteral("links %1.zip").arg(++index));
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(handMadeZip(c.members)) > 0);
        file.close();
        QString error;
        EXPECT_FALSE(Archive::unzip(zip, newFolder(QStringLiteral("links out %1").arg(index)), &error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace

namespace {

// The process's umask, read without changing it.
mode_t umaskNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 022;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}

} // namespace

// A zip whose folders keep even their owner out (one stored without its
// search bit, one that cannot be listed, one read-only above one that is
// not) unpacks whole, each folder with its own mode in the end but for its
// owner's rights, which it keeps. Run as an ordinary user: root passes every
// folder whatever its mode, and would never meet the fault.
TEST(ArchiveUnzipModes, FoldersThatKeepTheirOwnerOutStillGetWhatLiesBelowThem)
{
    TestSupport::CaseFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString zip = dir.filePath(QStringLiteral("modes.zip"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const struct {
        const char* folder;
        mode_t mode;
    } folders[] = {{"a", 0644}, {"a/b", 0755}, {"c", 0311}, {"c/d", 0700}, {"e", 0555}, {"e/f", 0000}};
    if (!dir.inherited()) {
        QList<HandMember> members;
        for (const auto& folder : folders)
            members.append({.name = QByteArray(folder.folder) + '/', .unpacked = {}, .mode = quint32(040000 | folder.mode)});
        for (const auto& folder : folders)
            members.append({.name = QByteArray(folder.folder) + "/in " + QByteArray(folder.folder).replace('/', ' ') + ".txt",
                            .unpacked = QByteArray("kept in ") + folder.folder});
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(handMadeZip(members)) > 0);
        file.close();
        ASSERT_TRUE(QDir().mkpath(out));
        if (TestSupport::runsAsRoot()) {
            ASSERT_TRUE(TestSupport::handOver(out, TestSupport::nobody));
            ASSERT_TRUE(TestSupport::letPass(dir.path()));
        }
    }
    const auto said = TestSupport::asOrdinaryUser([&] {
        QString error;
        return Archive::unzip(zip, out, &error) ? std::string("unpacked") : error.toStdString();
    });
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "unpacked");

    // Read back with every folder opened up, deepest last.
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.folder);
        const QString path = QDir(out).filePath(QString::fromLatin1(folder.folder));
        EXPECT_EQ(modeOf(path), (folder.mode & ~umaskNow()) | S_IRWXU);
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.folder);
        QFile file(QDir(out).filePath(QString::fromLatin1(folder.folder) + QStringLiteral("/in ")
                                      + QString::fromLatin1(folder.folder).replace(u'/', u' ') + QStringLiteral(".txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("kept in ") + folder.folder);
    }
}

// What an unzip makes is its owner's, whatever modes the zip gives: every
// folder can be listed, entered and written by its owner, every file read,
// and the whole of it removed; a read-only file stays read-only, and the
// rest of each mode is kept. Run as an ordinary user, as root passes every
// mode.
TEST(ArchiveUnzipModes, WhatAnUnzipMakesItsOwnerCanOpenAndRemove)
{
    TestSupport::CaseFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString zip = dir.filePath(QStringLiteral("modes.zip"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const int folderModes[] = {0000, 0644, 0700, 0755};
    const int fileModes[] = {0000, 0444, 0644, 0755};
    const auto octal = [](int mode) { return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0')); };
    const auto fileName = [&](int mode) { return QStringLiteral("file ") + octal(mode) + QStringLiteral(".txt"); };
    // Each folder mode with a file of every mode in it, and a folder of the
    // same mode below it; files of every mode at the top too.
    struct Made {
        QString place;
        int mode;
        bool folder;
    };
    QList<Made> made;
    for (int folder : folderModes) {
        const QString above = QStringLiteral("folder ") + octal(folder);
        for (const QString& place : {above, above + QStringLiteral("/inner")}) {
            made.append({place, folder, true});
            for (int file : fileModes)
                made.append({place + u'/' + fileName(file), file, false});
        }
    }
    for (int file : fileModes)
        made.append({fileName(file), file, false});
    if (!dir.inherited()) {
        QList<TestSupport::ZipMember> members;
        for (const Made& entry : made)
            members.append({entry.folder ? entry.place + u'/' : entry.place, entry.folder ? QByteArray() : entry.place.toUtf8(),
                            false, entry.folder, entry.mode});
        ASSERT_TRUE(TestSupport::writeZip(zip, members));
        ASSERT_TRUE(QDir().mkpath(out));
        if (TestSupport::runsAsRoot()) {
            ASSERT_TRUE(TestSupport::handOver(out, TestSupport::nobody));
            ASSERT_TRUE(TestSupport::letPass(dir.path()));
        }
    }
    const mode_t mask = umaskNow();
    const auto said = TestSupport::asOrdinaryUser([&] {
        QString error;
        if (!Archive::unzip(zip, out, &error))
            return "failed: " + error.toStdString();
        std::string faults;
        const auto fault = [&](const QString& place, const char* what) {
            faults += place.toStdString() + ": " + what + "\n";
        };
        for (const Made& entry : made) {
            const QString path = QDir(out).filePath(entry.place);
            const QByteArray name = QFile::encodeName(path);
            if (entry.folder) {
                if (modeOf(path) != ((mode_t(entry.mode) & ~mask) | S_IRWXU))
                    fault(entry.place, "not its mode with its owner's rights");
                if (::access(name.constData(), R_OK | W_OK | X_OK) != 0)
                    fault(entry.place, "its owner cannot list, enter and write it");
                else if (QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
                    fault(entry.place, "lists nothing");
                continue;
            }
            if (modeOf(path) != ((mode_t(entry.mode) | S_IRUSR) & ~mask))
                fault(entry.place, "not its mode with its owner's read bit");
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != entry.place.toUtf8())
                fault(entry.place, "its owner cannot read it whole");
            if ((::access(name.constData(), W_OK) == 0) != ((entry.mode & S_IWUSR) != 0))
                fault(entry.place, (entry.mode & S_IWUSR) ? "cannot be written" : "a read-only file became writable");
        }
        // Everything below the folder, as the file manager or rm -r would.
        QStringList removal{QStringLiteral("-r"), QStringLiteral("--")};
        for (const QString& top : QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            removal << QDir(out).filePath(top);
        QProcess rm;
        rm.setStandardInputFile(QProcess::nullDevice());
        rm.start(QStringLiteral("rm"), removal);
        if (!rm.waitForFinished(60000) || rm.exitCode() != 0)
            faults += "rm -r failed: " + rm.readAllStandardError().trimmed().toStdString() + "\n";
        if (!QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            faults += "something was left\n";
        return faults.empty() ? std::string("unpacked, opened and removed") : faults;
    });
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "unpacked, opened and removed");
}
