// Unpacking hands the disk work to a thread of its own: these pin that the
// files still come out whole and in order, and that a failing disk or a stop
// part-way still ends the unzip with its own words.
#include "Platform/Archive/Archive.h"
#include "TestSupport/ChildRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using Platform::Archive;

namespace {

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

    TestSupport::CaseFolder m_dir;  // a child of the test works in it too
    QMap<QString, QByteArray> m_contents;
};

TEST_F(ArchiveUnzipTest, ManyMembersAndALargeStoredOneComeBackWhole)
{
    const QString out = newFolder(QStringLiteral("out"));
    QString error;
    ASSERT_TRUE(Archive::unzip(zipPath(), out, &error)) << error.toStdString();
    int files = 0;
    for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    EXPECT_EQ(files, m_contents.size());
    for (auto it = m_contents.begin(); it != m_contents.end(); ++it) {
        QFile file(QDir(out).filePath(it.key()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
    }
}

TEST_F(ArchiveUnzipTest, AFullDiskFailsTheUnzipWithAPlainReason)
{
    const QString out = newFolder(QStringLiteral("full"));
    ASSERT_FALSE(out.isEmpty());
    // In a child whose files may not pass 1 MB: the stored member's writes
    // fail part-way with EFBIG, as on a disk that is full.
    TestSupport::ChildLimits limits;
    limits.fileSize = 1024 * 1024;
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            QString error;
            const bool unpacked = Archive::unzip(zipPath(), out, &error);
            return std::string(unpacked ? "unpacked" : "failed: ") + error.toStdString();
        },
        limits);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.answer, "failed: The file is too large for that disk.");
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

} // namespace
