/*
 * Writes one made-up movie on a thread allowed one processor, then again with two, three and all
 * of them, and compares the files byte for byte. Pictures and sound are computed from a fixed
 * start, so every run hands the writer the same input. A failure travels back as text, and an
 * empty text means the movie was finished.
 */
#include "Platform/Media/RawMovieSpec.h"
#include "Platform/Media/RawMovieWriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "TestSupport/OnProcessors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A movie with motion and fine detail, so an encoder has decisions to make.
QString writeBusyMovie(const QString& path)
{
    Platform::RawMovieSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.sampleRate = 44100;
    spec.channels = 2;
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, spec, &error);
    if (!writer)
        return QStringLiteral("not started: ") + error;
    // The seed is fixed and the sequence runs on through pictures and sound alike. Unsigned 32-bit
    // arithmetic wraps the same way everywhere, so the numbers repeat in each run.
    std::uint32_t noise = 12345;
    // Two channels of 1470 samples: 44100 / 1470 = 30 such blocks fill a second, so the 45 frames
    // bring a second and a half of sound.
    std::vector<float> sound(2 * 1470);
    for (int frame = 0; frame < 45; ++frame) {
        QImage picture(spec.width, spec.height, QImage::Format_RGB32);
        for (int y = 0; y < spec.height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < spec.width; ++x) {
                noise = noise * 1664525u + 1013904223u;
                // Red and green shift with the frame and wrap at 256, so x = 250 in frame 1 gives
                // 257 & 0xff = 1. Blue is the top byte of the noise, 0 to 255.
                row[x] = qRgb((x + frame * 7) & 0xff, (y * 3 + frame) & 0xff, int(noise >> 24));
            }
        }
        QPainter painter(&picture);
        painter.setBrush(Qt::white);
        // The centre moves from x = 20 to 20 + 44 * 6 = 284, so the disc starts cut by the left
        // edge and ends just inside the right one, at 314 of 320.
        painter.drawEllipse(QPoint(20 + frame * 6, 120), 30, 30);
        painter.end();
        if (!writer->addFrame(picture, frame))
            return QStringLiteral("frame refused: ") + writer->lastError();
        for (size_t s = 0; s < sound.size(); ++s) {
            noise = noise * 1664525u + 1013904223u;
            // The upper 16 bits, 0 to 65535, become -0.5 to just under 0.5, well inside full
            // scale.
            sound[s] = float(int(noise >> 16) - 32768) / 65536.0f;
        }
        // The count is per channel, not per float: 2940 / 2 = 1470.
        if (!writer->addSound(sound.data(), int(sound.size() / 2)))
            return QStringLiteral("sound refused: ") + writer->lastError();
    }
    if (!writer->finish(&error))
        return QStringLiteral("not finished: ") + error;
    return {};
}

// The movie written on a thread allowed that many processors.
QByteArray writtenOn(const QString& path, int processors, QString* failure)
{
    // The lambda writes through the caller's pointer and the file is read right after, so this
    // needs the work to be done when the call returns.
    TestSupport::onProcessors(processors, [&] { *failure = writeBusyMovie(path); });
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Sample movies stand for the same thing everywhere: the same pictures and
// sound make the same bytes whether one processor writes them or many.
TEST(RawMovieWriter, TheSamePicturesMakeTheSameBytesHoweverManyProcessorsWriteThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString failure;
    const QByteArray one = writtenOn(dir.filePath(QStringLiteral("one.mp4")), 1, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_FALSE(one.isEmpty());
    for (const int processors : {2, 3, 0}) {
        SCOPED_TRACE(processors == 0 ? std::string("every processor") : std::to_string(processors) + " processors");
        const QByteArray more = writtenOn(dir.filePath(QStringLiteral("more.mp4")), processors, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(more.size(), one.size());
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole movies.
        EXPECT_TRUE(more == one) << "the movie's bytes follow the processors it was written on";
    }
}
