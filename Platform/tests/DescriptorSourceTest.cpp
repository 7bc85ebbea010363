// Pictures read from a descriptor: a file too short to hold any picture's
// header is never handed to libvips (one of no bytes, given by descriptor,
// made libvips fail an assertion and end the program), a picture is read
// from its start wherever the descriptor stands, and a picture cut or saved
// over while it is read is unreadable, never the end of the program.
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ThumbnailRead.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/TooShortPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Platform::DescriptorSource;
using Platform::ImageLoad;
using vips::VImage;

int openToRead(const QString& path) { return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC); }

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Grain in every pixel, so each format holds the picture in many bytes.
VImage grain(int width, int height)
{
    Platform::VipsRuntime::ensureEveryFormat();
    auto noise = [&] {
        return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 50.0)->set("mean", 128.0));
    };
    return noise()
        .bandjoin(noise())
        .bandjoin(noise())
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray encoded(const VImage& picture, const char* suffix)
{
    if (QByteArray(suffix) == ".bmp") {
        // libvips writes no BMP of its own.
        const VImage rgb = picture.copy_memory();
        const QImage drawn(static_cast<const uchar*>(rgb.data()), rgb.width(), rgb.height(), rgb.width() * 3,
                           QImage::Format_RGB888);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawn.save(&buffer, "BMP");
        return bytes;
    }
    void* data = nullptr;
    size_t length = 0;
    picture.write_to_buffer(suffix, &data, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    g_free(data);
    return bytes;
}

// The picture a source holds, as the readers open it (a BMP by BmpFile),
// failing on a picture cut short.
VImage opened(const vips::VSource& source)
{
    return DescriptorSource::load(source, VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
}

// The picture in the bytes as decoded straight from memory; a BMP, which
// libvips reads only through ImageMagick (never loaded), by BmpFile.
VImage own(const QByteArray& bytes)
{
    if (Platform::BmpFile::signature(bytes))
        return Platform::BmpFile::picture(bytes, ImageLoad::pixelLimit).value();
    return VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
}

bool samePixels(const VImage& a, const VImage& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands()
        && (a.cast(VIPS_FORMAT_INT) - b.cast(VIPS_FORMAT_INT)).abs().max() == 0;
}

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

TEST(DescriptorSource, GivesTheFilesBytesWhereverItIsAskedAndSeeks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A grainy PNG, over several blocks read ahead, read here byte by byte
    // as a header's reader and as a reader of pixels reads it.
    const QByteArray bytes = encoded(grain(800, 600), ".png");
    ASSERT_GT(bytes.size(), 3 * DescriptorSource::readAhead);
    const QString file = folder.filePath(QStringLiteral("grain.png"));
    ASSERT_TRUE(writeAll(file, bytes));
    for (const auto use : {DescriptorSource::Use::header, DescriptorSource::Use::pixels, DescriptorSource::Use::preview}) {
        SCOPED_TRACE(int(use));
        auto source = DescriptorSource::open(file, use);
        ASSERT_TRUE(source);
        VipsSource* raw = source->get_source();
        const auto readAt = [&](qint64 offset, qint64 length) {
            EXPECT_EQ(vips_source_seek(raw, offset, SEEK_SET), offset);
            QByteArray got(length, '\0');
            qint64 filled = 0;
            while (filled < length) {
                const gint64 n = vips_source_read(raw, got.data() + filled, length - filled);
                if (n <= 0)
                    break;
                filled += n;
            }
            got.resize(filled);
            return got;
        };
        const qint64 block = DescriptorSource::readAhead;
        // Within a block, across a block's end, larger than a block, back to
        // the start after reading on, and the tail.
        struct Row {
            qint64 offset;
            qint64 length;
        };
        for (const Row row : {Row{0, 10}, Row{block - 3, 4096}, Row{5, block + 9}, Row{17, 3}, Row{bytes.size() - 50, 50}}) {
            SCOPED_TRACE(row.offset);
            EXPECT_EQ(readAt(row.offset, row.length), bytes.mid(row.offset, row.length));
        }
        // Front to back in a loader's steps; each read gives all it asks for.
        vips_source_seek(raw, 0, SEEK_SET);
        QByteArray stepped;
        char step[4096];
        for (gint64 n; (n = vips_source_read(raw, step, sizeof step)) > 0;) {
            EXPECT_TRUE(n == gint64(sizeof step) || stepped.size() + n == bytes.size());
            stepped.append(step, n);
        }
        EXPECT_TRUE(stepped == bytes);
        EXPECT_EQ(vips_source_seek(raw, 0, SEEK_END), bytes.size());
        char past = 0;
        EXPECT_EQ(vips_source_read(raw, &past, 1), 0);
        EXPECT_TRUE(DescriptorSource::intact(*source));
    }
    EXPECT_FALSE(DescriptorSource::open(folder.filePath(QStringLiteral("missing.png"))));
}

// Every format the tools take reads through the source as it did through
// libvips's own file reading; BMP through BmpFile.
TEST(DescriptorSource, EveryFormatReadsThroughIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const VImage picture = grain(160, 120);
    const char* const formats[] = {".jpg", ".png", ".gif", ".webp", ".tif", ".heic", ".avif", ".bmp"};
    for (const char* suffix : formats) {
        SCOPED_TRACE(suffix);
        const QByteArray bytes = encoded(picture, suffix);
        const QString file = folder.filePath(QStringLiteral("picture") + QString::fromLatin1(suffix));
        ASSERT_TRUE(writeAll(file, bytes));
        const VImage own = ::own(bytes);
        const auto source = DescriptorSource::open(file, DescriptorSource::Use::pixels);
        ASSERT_TRUE(source);
        EXPECT_TRUE(samePixels(opened(*source).copy_memory(), own));
        EXPECT_TRUE(DescriptorSource::intact(*source));
        const auto header = ImageLoad::header(file);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, 160);
        const auto stored = ImageLoad::stored(file);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(samePixels(*stored, own));
        EXPECT_EQ(Platform::ThumbnailService::picture(file, 80).size(), QSize(80, 60));
    }
    const QString svg = folder.filePath(QStringLiteral("drawing.svg"));
    ASSERT_TRUE(writeAll(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="red"/></svg>)"));
    const auto drawing = ImageLoad::header(svg);
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->width, 40);
    EXPECT_EQ(Platform::ThumbnailService::picture(svg, 20).size(), QSize(20, 15));
}

// What reading a picture gave, next to the picture itself.
enum class Read { whole, unreadable, other };

const char* said(Read read)
{
    switch (read) {
    case Read::whole: return "whole";
    case Read::unreadable: return "unreadable";
    case Read::other: return "another picture";
    }
    return "?";
}

// A file emptied or cut by another program once it is open, before libvips
// reads it or between its header and its pixels: every reading of it is
// the picture whole or unreadable, and the program goes on. The readers run
// in a fresh copy of the test program, so one that ends it fails the case.
TEST(DescriptorSource, APictureCutOnceItIsOpenIsWholeOrUnreadable)
{
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    struct Format {
        const char* suffix;
        // Whether a picture emptied once it is open for its pixels must read
        // as unreadable: the others are read whole into memory as they are
        // opened (HEIC), or as libvips reads their header (GIF, WebP).
        bool emptiedIsUnreadable;
    };
    const Format formats[] = {{".jpg", true},   {".png", true},  {".gif", false}, {".webp", false},
                              {".tif", true},   {".heic", false}, {".bmp", true}};
    const std::string answer = TestSupport::answerOfAFreshProgram([&] {
        // With the camera's make in its metadata, which a header's reader
        // reads from further on in a HEIC.
        VImage picture = grain(400, 300).copy();
        picture.set("exif-ifd0-Make", "Kesp");
        std::string wrong;
        for (const Format& format : formats) {
            const QByteArray bytes = encoded(picture, format.suffix);
            const VImage own = ::own(bytes);
            const QString file = folder.filePath(QStringLiteral("cut") + QString::fromLatin1(format.suffix));
            const QByteArray name = QFile::encodeName(file);
            // What a reading gave: `same` reads and compares with the picture.
            const auto judged = [&](const std::function<bool()>& same, const vips::VSource& source) {
                try {
                    const bool alike = same();
                    if (!DescriptorSource::intact(source))
                        return Read::unreadable;
                    return alike ? Read::whole : Read::other;
                } catch (const vips::VError&) {
                    vips_error_clear();
                    return Read::unreadable;
                }
            };
            const auto check = [&](const char* when, Read read, bool mustBeUnreadable) {
                if (read == Read::other || (mustBeUnreadable && read != Read::unreadable))
                    wrong += std::string(format.suffix) + " " + when + ": " + said(read) + "\n";
            };
            const auto openedAnew = [&](DescriptorSource::Use use) {
                writeAll(file, bytes);
                const int fd = openToRead(file);
                std::optional<vips::VSource> source = DescriptorSource::open(fd, use);
                ::close(fd);
                if (!source)
                    wrong += std::string(format.suffix) + " gave no source\n";
                return source;
            };
            const auto pixels = DescriptorSource::Use::pixels;
            // Emptied at once, before libvips reads a byte of it.
            if (auto source = openedAnew(pixels)) {
                ::truncate(name.constData(), 0);
                check("emptied once opened",
                      judged([&] { return samePixels(opened(*source).copy_memory(), own); }, *source),
                      format.emptiedIsUnreadable);
            }
            // Cut to half once libvips has read its header.
            if (auto source = openedAnew(pixels)) {
                const VImage header = opened(*source);
                ::truncate(name.constData(), bytes.size() / 2);
                check("cut once its header was read",
                      judged([&] { return samePixels(header.copy_memory(), own); }, *source), false);
            }
            // Emptied, or cut to half, once opened for a thumbnail: for the
            // pixels, and for a preview, which is not walked to its end
            // first and reads only as libvips asks.
            VipsBlob* const blob = vips_blob_new(nullptr, bytes.constData(), size_t(bytes.size()));
            // Within 100 x 100, never enlarged, as the thumbnails are made.
            const auto fit = [] { return VImage::option()->set("height", 100)->set("size", VIPS_SIZE_DOWN); };
            const VImage small = (Platform::BmpFile::signature(bytes) ? own.thumbnail_image(100, fit())
                                                                      : VImage::thumbnail_buffer(blob, 100, fit()))
                                     .copy_memory();
            vips_area_unref(VIPS_AREA(blob));
            const struct {
                const char* when;
                DescriptorSource::Use use;
                qsizetype cutTo;
            } thumbnails[] = {{"emptied before its thumbnail", pixels, 0},
                              {"emptied before its preview", DescriptorSource::Use::preview, 0},
                              {"cut to half before its preview", DescriptorSource::Use::preview, bytes.size() / 2}};
            for (const auto& thumbnail : thumbnails) {
                if (auto source = openedAnew(thumbnail.use)) {
                    ::truncate(name.constData(), thumbnail.cutTo);
                    check(thumbnail.when,
                          judged([&] { return samePixels(Platform::ThumbnailRead::of(*source, 100), small); },
                                 *source),
                          format.emptiedIsUnreadable);
                }
            }
            // Emptied once opened for its header and metadata only.
            if (auto source = openedAnew(DescriptorSource::Use::header)) {
                ::truncate(name.constData(), 0);
                const auto make = [](const VImage& image) {
                    return image.get_typeof("exif-ifd0-Make") ? QByteArray(image.get_string("exif-ifd0-Make")) : QByteArray();
                };
                check("emptied before its header was read", judged([&] {
                          const VImage header = opened(*source);
                          return header.width() == own.width() && header.height() == own.height()
                              && make(header) == make(own);
                      }, *source),
                      false);
            }
        }
        return wrong;
    });
    EXPECT_EQ(answer, "");
}

// A thumbnail reads no more than its picture: a JPEG or PNG whose end was
// already missing when it was opened (a download cut short) is not walked
// to its end first, and shows as far as it goes, as a file manager shows
// it; its pixels, for a tool that changes the picture, are refused.
TEST(DescriptorSource, APreviewOfAPictureCutBeforeItWasOpenedShowsWhatItHolds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const VImage picture = grain(400, 300);
    for (const char* suffix : {".jpg", ".png"}) {
        SCOPED_TRACE(suffix);
        const QByteArray bytes = encoded(picture, suffix);
        const QString file = folder.filePath(QStringLiteral("cut") + QString::fromLatin1(suffix));
        ASSERT_TRUE(writeAll(file, bytes.left(bytes.size() * 2 / 3)));
        EXPECT_EQ(Platform::ThumbnailService::picture(file, 64).size(), QSize(64, 48));
        EXPECT_FALSE(ImageLoad::stored(file));
        EXPECT_FALSE(DescriptorSource::open(file, DescriptorSource::Use::pixels));
    }
}

// What moves a picture's change time and leaves its bytes alone, done while
// it is read (a rename, a new mode, another name, an extended attribute),
// leaves the reading of its header or pixels whole, by the same rule the PDF
// jobs go by; a rewrite of other bytes with its time set back does not. A
// preview keeps no digest of what it read and goes by the change time.
TEST(DescriptorSource, APictureRenamedOrGivenANewModeWhileItIsReadIsWholeButForAPreview)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString moved = folder.filePath(QStringLiteral("moved"));
    // Where a rewrite lands: in the middle of the pixels, or within the
    // first bytes, which a header's reader reads.
    qint64 rewriteAt = 0;
    const struct {
        const char* name;
        std::function<bool(const QString& file)> act;
        bool intact;
    } acts[] = {
        {"renamed", [&](const QString& file) { return QFile::rename(file, moved); }, true},
        {"its mode changed",
         [](const QString& file) { return ::chmod(QFile::encodeName(file).constData(), 0600) == 0; },
         true},
        {"given another name",
         [&](const QString& file) {
             return ::link(QFile::encodeName(file).constData(), QFile::encodeName(moved).constData()) == 0;
         },
         true},
        {"given an extended attribute",
         [](const QString& file) {
             return ::setxattr(QFile::encodeName(file).constData(), "user.kesp.note", "x", 1, 0) == 0;
         },
         true},
        {"rewritten with other bytes where it was read, its time set back",
         [&](const QString& file) {
             const QByteArray name = QFile::encodeName(file);
             struct stat before {};
             const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
             if (fd < 0 || ::fstat(fd, &before) != 0)
                 return false;
             const QByteArray other(64, '\x5a');
             const bool written = ::pwrite(fd, other.constData(), 64, rewriteAt) == 64;
             const timespec times[2]{before.st_atim, before.st_mtim};
             const bool setBack = ::futimens(fd, times) == 0;
             ::close(fd);
             return written && setBack;
         },
         false},
    };
    const VImage picture = grain(400, 300);
    const struct {
        const char* suffix;
        DescriptorSource::Use use;
    } readings[] = {{".png", DescriptorSource::Use::pixels},
                    {".jpg", DescriptorSource::Use::pixels},
                    {".tif", DescriptorSource::Use::pixels},
                    {".jpg", DescriptorSource::Use::header},
                    {".heic", DescriptorSource::Use::header},
                    {".png", DescriptorSource::Use::preview},
                    {".heic", DescriptorSource::Use::preview}};
    for (const auto& reading : readings) {
        const QByteArray bytes = encoded(picture, reading.suffix);
        const VImage own = ::own(bytes);
        for (const auto& act : acts) {
            const bool preview = reading.use == DescriptorSource::Use::preview;
            const bool header = reading.use == DescriptorSource::Use::header;
            SCOPED_TRACE(std::string(reading.suffix) + (preview ? " preview" : header ? " header" : " pixels") + ", "
                         + act.name);
            QFile::remove(moved);
            rewriteAt = header ? 20 : bytes.size() / 2;
            const QString file = folder.filePath(QStringLiteral("picture") + QString::fromLatin1(reading.suffix));
            ASSERT_TRUE(writeAll(file, bytes));
            const int fd = openToRead(file);
            ASSERT_GE(fd, 0);
            struct stat atOpen {};
            ASSERT_EQ(::fstat(fd, &atOpen), 0);
            const std::optional<vips::VSource> source = DescriptorSource::open(fd, reading.use);
            ASSERT_TRUE(source);
            // Read first, then done to: what was read is what the file
            // holds still, or not.
            if (header)
                EXPECT_EQ(opened(*source).width(), own.width());
            else
                EXPECT_TRUE(samePixels(opened(*source).copy_memory(), own));
            ASSERT_TRUE(act.act(file));
            struct stat now {};
            ASSERT_EQ(::fstat(fd, &now), 0);
            ::close(fd);
            ASSERT_TRUE(now.st_ctim.tv_sec != atOpen.st_ctim.tv_sec || now.st_ctim.tv_nsec != atOpen.st_ctim.tv_nsec)
                << "the act did not move the change time";
            EXPECT_EQ(DescriptorSource::intact(*source), act.intact && !preview);
        }
    }
}

// Another program saves the picture over itself again and again, as
// editors do (emptied, then written), while the shelf's thumbnails and the
// tools' loads read it, and the program goes on. A load is the picture whole
// or unreadable. A thumbnail is the picture's whole, or none, or the
// picture's as far as the file held it at one moment of a save: a file saved
// halfway is a picture whose end is missing until the rest is written, and a
// preview shows such a picture as far as it goes. A reader that opens the
// file between the saver's two writes and is done before the second (a
// saver held back on a busy machine) finds the file unchanged throughout:
// nothing it can see tells a save half done from a download cut short, and
// neither is refused. In a fresh copy of the test program, so a reading
// that ends it fails the case.
TEST(DescriptorSource, APictureSavedOverInPlaceWhileItIsReadIsWholeOrUnreadable)
{
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    const std::string answer = TestSupport::answerOfAFreshProgram([&] {
        std::string wrong;
        const VImage picture = grain(600, 400);
        for (const char* suffix : {".jpg", ".webp", ".gif", ".png", ".heic"}) {
            const QByteArray bytes = encoded(picture, suffix);
            const QString file = folder.filePath(QStringLiteral("saved over") + QString::fromLatin1(suffix));
            if (!writeAll(file, bytes))
                return std::string("could not write ") + suffix;
            const VImage own = ::own(bytes);
            const QImage thumbnail = Platform::ThumbnailService::picture(file, 64);
            const auto whole = ImageLoad::stored(file);
            if (thumbnail.isNull() || !whole || !samePixels(*whole, own))
                return std::string(suffix) + " does not read before it is saved over";

            // The other program: empties the file and writes it again, in
            // two writes, until the readers are done.
            std::atomic<bool> done{false};
            std::mutex lock;
            std::condition_variable changed;
            int saves = 0;
            std::thread saver([&] {
                const QByteArray name = QFile::encodeName(file);
                const qsizetype half = bytes.size() / 2;
                while (!done) {
                    const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
                    if (fd < 0)
                        break;
                    const bool wrote = ::write(fd, bytes.constData(), size_t(half)) == half
                                    && ::write(fd, bytes.constData() + half, size_t(bytes.size() - half))
                                           == bytes.size() - half;
                    ::close(fd);
                    if (!wrote)
                        break;
                    const std::lock_guard<std::mutex> hold(lock);
                    ++saves;
                    changed.notify_all();
                }
            });
            // Reading starts once the first save is done, and goes on for a
            // number of readings and of saves.
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return saves > 0; });
            }
            int readings = 0;
            // Thumbnails other than the whole picture's, told apart once
            // the saves are done.
            QList<QImage> others;
            const auto savedSoFar = [&] {
                const std::lock_guard<std::mutex> hold(lock);
                return saves;
            };
            for (; readings < 150 || savedSoFar() < 150; ++readings) {
                const QImage small = Platform::ThumbnailService::picture(file, 64);
                if (!small.isNull() && small != thumbnail && !others.contains(small))
                    others.append(small);
                const auto read = ImageLoad::stored(file);
                if (read && !samePixels(*read, own))
                    wrong += std::string(suffix) + ": a load of another picture\n";
            }
            done = true;
            saver.join();
            if (savedSoFar() < 150)
                wrong += std::string(suffix) + ": the saver stopped\n";
            if (!others.isEmpty()) {
                // The thumbnails of the picture as far as the file can have
                // held it while it was saved: it grows by whole pages of the
                // system (a multiple of 4096 bytes) as it is written, and
                // the first write ends halfway.
                QList<QImage> cut;
                const QString part = folder.filePath(QStringLiteral("part") + QString::fromLatin1(suffix));
                for (qsizetype length = 4096; length < bytes.size(); length += 4096)
                    if (writeAll(part, bytes.left(length)))
                        cut.append(Platform::ThumbnailService::picture(part, 64));
                if (writeAll(part, bytes.left(bytes.size() / 2)))
                    cut.append(Platform::ThumbnailService::picture(part, 64));
                for (const QImage& other : std::as_const(others))
                    if (!cut.contains(other))
                        wrong += std::string(suffix) + ": a thumbnail of another picture\n";
            }
            // Saved for the last time: it reads whole again.
            const auto last = ImageLoad::stored(file);
            if (Platform::ThumbnailService::picture(file, 64) != thumbnail || !last || !samePixels(*last, own))
                wrong += std::string(suffix) + " does not read once it is saved\n";
        }
        return wrong;
    }, std::chrono::minutes(5));
    EXPECT_EQ(answer, "");
}

} // namespace
