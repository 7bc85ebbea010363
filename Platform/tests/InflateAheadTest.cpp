// Unpacking inflates every other entry on a second reader, ahead of the one
// that decides where entries go. These pin that each entry's bytes are its
// own whichever reader inflated them, that damage and limits are caught on
// both, and that the second reader gives nothing it was not sure of.
#include "Platform/Archive/Archive.h"
#include "Platform/Archive/InflateAhead.h"
#include "TestSupport/DrawnZip.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

using Platform::Archive;
using Platform::InflateAhead;

namespace {

using Member = TestSupport::ZipMember;
using TestSupport::writeZip;

QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.generate() & 0xFF);
    return bytes;
}

QByteArray words(int lines, int seed)
{
    QByteArray text;
    for (int line = 0; line < lines; ++line)
        text += "line " + QByteArray::number(line * 7 + seed) + " of a note that packs well\n";
    return text;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class InflateAheadTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return m_dir.filePath(name); }
    QString folder(const QString& name) const
    {
        QDir().mkpath(at(name));
        return at(name);
    }

    QTemporaryDir m_dir;
};

TEST_F(InflateAheadTest, EveryEntryComesBackWholeWhicheverReaderInflatesIt)
{
    // Entries 1, 3, 5 ... are inflated ahead. Among them: a folder, an empty
    // file, a stored and a deflated member larger than what may wait between
    // the readers, and small ones between large ones.
    const QList<Member> members = {
        {"a.txt", words(40, 1)},
        {"b.bin", noise(3 * 1024 * 1024 + 17, 2), true},
        {"c.txt", words(3, 3)},
        {"d/", {}, false, true},
        {"d/e.txt", words(90'000, 5)},
        {"d/f.txt", {}},
        {"g.bin", noise(300'000, 7), true},
        {"h.txt", QByteArray(5 * 1024 * 1024, '\0')},
        {"i.txt", "x"},
        {"j.txt", words(2000, 10)},
    };
    ASSERT_TRUE(writeZip(at("in.zip"), members));
    const QString out = folder("out");
    QString error;
    ASSERT_TRUE(Archive::unzip(at("in.zip"), out, &error)) << error.toStdString();
    for (const Member& member : members) {
        SCOPED_TRACE(member.name.toStdString());
        if (member.folder)
            EXPECT_TRUE(QFileInfo(out + u'/' + member.name).isDir());
        else
            EXPECT_EQ(readAll(out + u'/' + member.name), member.data);
    }
}

// Flips bytes inside the packed data of one entry, found by its name in its
// local header (which comes before the directory at the end).
bool damage(const QString& zip, const QByteArray& name)
{
    QFile file(zip);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype header = bytes.indexOf(name);
    const qsizetype inside = header + name.size() + 200;
    if (header < 0 || inside + 16 > bytes.size())
        return false;
    for (qsizetype i = inside; i < inside + 16; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

TEST_F(InflateAheadTest, ADamagedEntryFailsTheUnzipWhicheverReaderFindsIt)
{
    for (int damaged = 0; damaged < 4; ++damaged) {
        SCOPED_TRACE(damaged);
        QList<Member> members;
        for (int index = 0; index < 4; ++index)
            members.append({QStringLiteral("part %1.txt").arg(index), words(3000, index)});
        const QString zip = at(QStringLiteral("damaged %1.zip").arg(damaged));
        ASSERT_TRUE(writeZip(zip, members));
        ASSERT_TRUE(damage(zip, QStringLiteral("part %1.txt").arg(damaged).toUtf8()));
        QString error;
        EXPECT_FALSE(Archive::unzip(zip, folder(QStringLiteral("out %1").arg(damaged)), &error));
        EXPECT_EQ(error, "This zip is damaged, so nothing was unpacked.");
    }
}

TEST_F(InflateAheadTest, TheByteLimitHoldsInAnEntryInflatedAhead)
{
    // Six megabytes of zeros as entry 1 pack into a few kilobytes; the limit
    // is passed while its bytes come from the second reader.
    ASSERT_TRUE(writeZip(at("bomb.zip"), {{"first.txt", "small"}, {"zeros.bin", QByteArray(6'000'000, '\0')}}));
    Archive::Limits limits;
    limits.maxBytes = 1'000'000;
    QString error;
    EXPECT_FALSE(Archive::unzip(at("bomb.zip"), folder("out"), &error, limits));
    EXPECT_EQ(error, "This zip would unpack to more than 1,000,000 bytes, so nothing was unpacked.");
}

// The caller's side of the reading: its own reader's headers, in order.
class HeaderReader {
public:
    explicit HeaderReader(const QString& zip)
    {
        archive_read_support_format_zip(m_in);
        m_open = archive_read_open_filename(m_in, QFile::encodeName(zip).constData(), 64 * 1024) == ARCHIVE_OK;
    }
    ~HeaderReader() { archive_read_free(m_in); }
    struct archive_entry* next()
    {
        struct archive_entry* entry = nullptr;
        return m_open && archive_read_next_header(m_in, &entry) == ARCHIVE_OK ? entry : nullptr;
    }

private:
    struct archive* m_in = archive_read_new();
    bool m_open = false;
};

QByteArray drain(InflateAhead& ahead)
{
    QByteArray bytes;
    for (;;) {
        const InflateAhead::Piece piece = ahead.next();
        if (piece.kind == InflateAhead::Piece::end)
            return bytes;
        if (piece.kind == InflateAhead::Piece::failed)
            return "<failed>";
        bytes.append(piece.bytes.data(), static_cast<qsizetype>(piece.bytes.size()));
    }
}

TEST_F(InflateAheadTest, OnlyTheSameEntryIsTakenFromTheSecondReader)
{
    QList<Member> members;
    for (int index = 0; index < 6; ++index)
        members.append({QStringLiteral("n%1.txt").arg(index), words(500, index)});
    ASSERT_TRUE(writeZip(at("in.zip"), members));

    {
        // Even entries are the caller's; an odd one seen alike is given whole,
        // and the one after it too, though the caller skipped one between.
        HeaderReader reader(at("in.zip"));
        InflateAhead ahead(QFile::encodeName(at("in.zip")), {});
        struct archive_entry* entry = reader.next();
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(ahead.begin(0, entry));
        ASSERT_NE(entry = reader.next(), nullptr);
        ASSERT_TRUE(ahead.begin(1, entry));
        EXPECT_EQ(drain(ahead), members[1].data);
        for (int index = 2; index < 5; ++index)
            ASSERT_NE(entry = reader.next(), nullptr);
        ASSERT_EQ(QString::fromUtf8(archive_entry_pathname(entry)), "n4.txt");
        ASSERT_NE(entry = reader.next(), nullptr);
        ASSERT_TRUE(ahead.begin(5, entry));
        EXPECT_EQ(drain(ahead), members[5].data);
    }
    {
        // An entry that differs in name or size ends the reading ahead: the
        // caller reads that entry and every later one itself.
        const QList<std::function<void(struct archive_entry*)>> changes = {
            [](struct archive_entry* e) { archive_entry_set_pathname(e, "other.txt"); },
            [](struct archive_entry* e) { archive_entry_set_size(e, archive_entry_size(e) + 1); },
        };
        for (const auto& change : changes) {
            HeaderReader reader(at("in.zip"));
            InflateAhead ahead(QFile::encodeName(at("in.zip")), {});
            reader.next();
            struct archive_entry* entry = reader.next();
            ASSERT_NE(entry, nullptr);
            change(entry);
            EXPECT_FALSE(ahead.begin(1, entry));
            reader.next();
            ASSERT_NE(entry = reader.next(), nullptr);
            EXPECT_FALSE(ahead.begin(3, entry));
        }
    }
}

TEST_F(InflateAheadTest, APipeIsLeftWholeToTheCallersReader)
{
    // A pipe has one reader: a second one would take bytes meant for the first.
    ASSERT_TRUE(writeZip(at("in.zip"), {{"a.txt", "a"}, {"b.txt", "b"}}));
    HeaderReader reader(at("in.zip"));
    reader.next();
    struct archive_entry* entry = reader.next();
    ASSERT_NE(entry, nullptr);
    const QByteArray pipe = QFile::encodeName(at("pipe"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    InflateAhead ahead(pipe, {});
    EXPECT_FALSE(ahead.begin(1, entry));
}

} // namespace
