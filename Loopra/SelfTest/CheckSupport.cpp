/*
 * Reads files and decoded pictures for the checks and answers small questions about them, such as
 * a pixel's colour or the names new in a folder. Frames are plain byte arrays of four bytes a
 * pixel, red, green and blue first, and pixelAt() and coloursOf() both count on that layout.
 * leftBehind() compares two listings, such as namesStartingWith() gives before and after a step.
 */
#include "Loopra/SelfTest/CheckSupport.h"

#include "Loopra/Gif/FrameReader.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace Loopra::SelfTest {

VideoResult<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ClipError::encoder(QStringLiteral("%1 could not be read: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    return file.readAll();
}

VideoResult<QList<QByteArray>> readFrames(const Clip& clip, int width, int height, const QRectF& crop,
                                          const QList<double>& times)
{
    auto reader = FrameReader::open(clip, width, height, crop);
    if (!reader)
        return reader.failure();
    QList<QByteArray> frames;
    const auto failure = (*reader)->read(times, [&](int, FrameReader::Frame frame) -> std::optional<VideoFailure> {
        // An empty array takes the place of a missing picture: pixelAt() answers none for it and
        // coloursOf() finds no colours in it.
        frames.append(frame.value_or(QByteArray()));
        return std::nullopt;
    });
    if (failure)
        return *failure;
    return frames;
}

std::optional<std::array<int, 3>> pixelAt(const QByteArray& frame, int width, int height, int x, int y)
{
    // The width is widened before multiplying, so a large frame cannot overflow an int. A 1280 ×
    // 720 frame needs 3,686,400 bytes.
    if (x < 0 || y < 0 || x >= width || y >= height || frame.size() < qsizetype(width) * height * 4)
        return std::nullopt;
    // In a frame 10 pixels wide, pixel (3, 2) starts at byte (2 × 10 + 3) × 4 = 92.
    const auto* pixel = reinterpret_cast<const uchar*>(frame.constData()) + (qsizetype(y) * width + x) * 4;
    return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
}

bool isRed(const std::optional<std::array<int, 3>>& pixel)
{
    // No pixel counts as not red, so a missing frame fails a check for red.
    return pixel && (*pixel)[0] >= 171 && (*pixel)[1] <= 89 && (*pixel)[2] <= 89;
}

bool isGreen(const std::optional<std::array<int, 3>>& pixel)
{
    return pixel && (*pixel)[0] <= 89 && (*pixel)[1] >= 151 && (*pixel)[2] <= 89;
}

QSet<int> coloursOf(const QList<QByteArray>& frames)
{
    QSet<int> colours;
    for (const QByteArray& frame : frames) {
        const auto* bytes = reinterpret_cast<const uchar*>(frame.constData());
        // The fourth byte of a pixel is ignored, as is a tail shorter than four bytes. Red 255,
        // green 128, blue 0 becomes 16,744,448.
        for (qsizetype i = 0; i + 3 < frame.size(); i += 4)
            colours.insert(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
    }
    return colours;
}

double totalOf(const QList<double>& delays)
{
    double total = 0;
    for (double delay : delays)
        total += delay;
    return total;
}

} // namespace Loopra::SelfTest

namespace Loopra::SelfTest {

QStringList namesStartingWith(const QString& folder, const QString& prefix)
{
    // The prefix becomes part of a wildcard filter, so it must hold no *, ? or [ of its own.
    // Hidden is needed for names that start with a dot.
    QStringList names = QDir(folder).entryList({prefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QStringList leftBehind(const QStringList& before, const QStringList& after)
{
    QStringList left;
    // Keeps the order of `after`. Names that have gone since `before` are not reported.
    for (const QString& name : after) {
        if (!before.contains(name))
            left.append(name);
    }
    return left;
}

QString urlList(const QList<QUrl>& urls)
{
    QStringList parts;
    for (const QUrl& url : urls)
        parts.append(url.toString(QUrl::FullyEncoded));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace Loopra::SelfTest
