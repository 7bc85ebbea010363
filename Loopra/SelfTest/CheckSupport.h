#pragma once

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/VideoResult.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>

namespace Loopra::SelfTest {

// What the file-writing check groups share.

// A file's whole content, or the failure that ends the group when it cannot be read.
VideoResult<QByteArray> readWhole(const QString& path);

// The clip's pictures at the times, read through the engine's frame reader at
// the size and crop given; a time whose picture cannot be made gives an empty frame.
VideoResult<QList<QByteArray>> readFrames(const Clip& clip, int width, int height, const QRectF& crop,
                                          const QList<double>& times);

// The red, green and blue of pixel (x, y) of a width × height frame of four
// bytes a pixel; none when the frame is shorter than that or the point outside it.
std::optional<std::array<int, 3>> pixelAt(const QByteArray& frame, int width, int height, int x, int y);
// Clearly red: red at least 171, green and blue at most 89.
bool isRed(const std::optional<std::array<int, 3>>& pixel);
// Clearly green: green at least 151, red and blue at most 89.
bool isGreen(const std::optional<std::array<int, 3>>& pixel);

// Every colour of the frames, as red × 65536 + green × 256 + blue.
QSet<int> coloursOf(const QList<QByteArray>& frames);
// The sum of the delays, in seconds.
double totalOf(const QList<double>& delays);

} // namespace Loopra::SelfTest

namespace Loopra::SelfTest {

// The names in a folder that start with a prefix, sorted (none when the folder
// cannot be listed).
QStringList namesStartingWith(const QString& folder, const QString& prefix);
// The names present after a step that were not there before it: what the step
// left behind, whatever other programs keep in a shared folder.
QStringList leftBehind(const QStringList& before, const QStringList& after);
// A list of file URLs as the details show it: [file:///…, file:///…].
QString urlList(const QList<QUrl>& urls);

} // namespace Loopra::SelfTest
