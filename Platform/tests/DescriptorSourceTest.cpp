// Pictures read from a descriptor: a file too short to hold any picture's
// header is never handed to libvips (one of no bytes, given by descriptor,
// made libvips fail an assertion and end the program), and a picture is read
// from its start wherever the descriptor stands.
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/TooShortPictures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Platform::DescriptorSource;

int openToRead(const QString& path) { return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); }

// Each reader in a fresh program, which starts libvips the way a running
// program meets such a file first: what it was handed is told, and a reader
// that ends the program fails the case.
TEST(DescriptorSource, FilesTooShortToBePicturesAreNeverHandedToLibvips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(TestSupport::writeTooShortPictures(folder.path()));
    const std::string answer = TestSupport::answerOfAFreshProgram([&] {
        std::string said;
        for (const TestSupport::ShortFile& file : TestSupport::tooShortPictures()) {
            const QString path = folder.filePath(file.name);
            const int fd = openToRead(path);
            if (fd < 0)
                return file.name.toStdString() + " could not be opened";
            if (DescriptorSource::open(fd))
                said += file.name.toStdString() + " gave a source\n";
            ::close(fd);
            if (!Platform::ThumbnailService::picture(path, 64).isNull())
                said += file.name.toStdString() + " gave a thumbnail\n";
        }
        return said;
    });
    EXPECT_EQ(answer, "");
}

TEST(DescriptorSource, APictureIsReadFromItsStartWhereverTheDescriptorStands)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(QImage(120, 60, QImage::Format_RGB32).save(path, "PNG"));
    const int fd = openToRead(path);
    ASSERT_GE(fd, 0);
    // Where a reader before left it: at the end.
    ASSERT_GT(::lseek(fd, 0, SEEK_END), 0);
    const std::optional<vips::VSource> source = DescriptorSource::open(fd);
    ::close(fd);
    ASSERT_TRUE(source.has_value());
    const vips::VImage picture = vips::VImage::new_from_source(*source, "");
    EXPECT_EQ(picture.width(), 120);
    EXPECT_EQ(picture.height(), 60);
}

TEST(DescriptorSource, OnlyRegularFilesOfAPicturesLeastLengthAreHandedOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A GIF's signature and screen descriptor: the shortest a picture's header can be.
    const QByteArray header("GIF89a\x01\x00\x01\x00\x00\x00\x00", DescriptorSource::shortestPicture);
    const struct {
        const char* name;
        QByteArray bytes;
        bool handedOver;
    } cases[] = {{"header.gif", header, true}, {"one short.gif", header.chopped(1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
        file.close();
        const int fd = openToRead(file.fileName());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(DescriptorSource::open(fd).has_value(), c.handedOver);
        ::close(fd);
    }
    const int folderDescriptor = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderDescriptor, 0);
    EXPECT_FALSE(DescriptorSource::open(folderDescriptor).has_value());
    ::close(folderDescriptor);
    EXPECT_FALSE(DescriptorSource::open(-1).has_value());
}

} // namespace
