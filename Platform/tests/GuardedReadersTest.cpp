// The readers that take a path from the user open it once, refuse what is
// not a regular file without waiting on it, and read the file they opened.
#include "Platform/Media/MediaInput.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/BoundedRun.h"
#include "TestSupport/SwapOnOpen.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Each kind of special file exists under a .png and a .mp4 name, so the picture reader and the
// media reader meet the same obstacles in one folder.
class GuardedReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QImage(120, 60, QImage::Format_RGB32).save(path(QStringLiteral("picture.png")), "PNG"));
        QFile words(path(QStringLiteral("words.mp4")));
        ASSERT_TRUE(words.open(QIODevice::WriteOnly));
        words.write("these are words, not a movie");
        words.close();
        // Opening a pipe for plain reading waits until someone opens it for writing, which nobody
        // does here.
        for (const char* pipe : {"pipe.png", "pipe.mp4"})
            ASSERT_EQ(::mkfifo(QFile::encodeName(path(QString::fromLatin1(pipe))).constData(), 0600), 0);
        // /dev/zero never ends, so reading it to its end would not finish. Being reached through a
        // link, it also shows that what the link leads to is judged.
        for (const char* zero : {"zero.png", "zero.mp4"})
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QString::fromLatin1(zero))));
        for (const char* folder : {"folder.png", "folder.mp4"})
            ASSERT_TRUE(QDir(m_folder.path()).mkdir(QString::fromLatin1(folder)));
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

TEST_F(GuardedReaders, ThumbnailsComeOnlyFromRegularFilesAndNothingWaits)
{
    const struct {
        const char* name;
        // 120 by 60 fitted into 64 keeps its shape and gives 64 by 32. A null QImage has the size
        // 0 by 0, which stands for a refusal.
        QSize size;
    } cases[] = {{"picture.png", QSize(64, 32)}, {"pipe.png", QSize(0, 0)}, {"zero.png", QSize(0, 0)}, {"folder.png", QSize(0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_shared<QImage>();
        // The job shares ownership of the result, so it never writes into a local of a test that
        // has already ended.
        ASSERT_TRUE(TestSupport::endsWithin(20s, [picture, file = path(QString::fromLatin1(c.name))] {
            *picture = Platform::ThumbnailService::picture(file, 64);
        }));
        EXPECT_EQ(picture->size(), c.size);
    }
}

TEST_F(GuardedReaders, MediaIsOpenedOnlyFromRegularFilesAndNothingWaits)
{
    const QString notRegular = QStringLiteral("That isn't a regular file.");
    const struct {
        const char* name;
        bool refusedAsSpecial;
    } cases[] = {{"words.mp4", false}, {"pipe.mp4", true}, {"zero.mp4", true}, {"folder.mp4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto error = std::make_shared<QString>();
        // Starts as true, so the false expected below must have come from open().
        auto opened = std::make_shared<bool>(true);
        ASSERT_TRUE(TestSupport::endsWithin(20s, [error, opened, file = path(QString::fromLatin1(c.name))] {
            *opened = Platform::MediaInput::open(file, error.get()).has_value();
        }));
        EXPECT_FALSE(*opened);
        // Checked both ways: words.mp4 is a regular file and must fail with some other message,
        // the rest with exactly this one.
        EXPECT_EQ(*error == notRegular, c.refusedAsSpecial) << error->toStdString();
        EXPECT_FALSE(error->isEmpty());
    }
}

TEST_F(GuardedReaders, APictureSwappedUnderItsNameAfterItIsOpenedIsNotRead)
{
    const QString picture = path(QStringLiteral("picture.png"));
    // A square replacement can't yield a 64 by 32 thumbnail, so the size tells which file was
    // read.
    ASSERT_TRUE(QImage(30, 30, QImage::Format_RGB32).save(path(QStringLiteral("other.png")), "PNG"));
    TestSupport::SwapOnOpen swap(picture, path(QStringLiteral("other.png")));
    if (!swap.ready())
        GTEST_SKIP() << swap.why();
    EXPECT_EQ(Platform::ThumbnailService::picture(picture, 64).size(), QSize(64, 32))
        << "the picture put under the name was read";
    // Without this, the size check would also pass if no swap had taken place.
    EXPECT_TRUE(swap.swapped());
}

} // namespace
