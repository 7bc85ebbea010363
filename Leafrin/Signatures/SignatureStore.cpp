/*
 * Keeps signatures as PNG files in one folder and makes the pictures that go into them. The two
 * picture makers are static and touch no disk; their result can be handed to save, and load reads
 * it back. A photo is scaled down, freed of its paper if it is mostly opaque, and cut to the ink;
 * strokes are measured first and then drawn on a picture of fitting size. The pixel helpers work
 * on four bytes a pixel in the order red, green, blue, alpha, which the format chosen in
 * signatureFromPhoto guarantees.
 */
#include "Leafrin/Signatures/SignatureStore.h"

#include "Platform/Files/Paths.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Files/StoreFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Leafrin {

namespace {

// Brightness of a pixel as the ink search weighs it, in whole levels.
int brightness(const uchar* pixel) { return (299 * pixel[0] + 587 * pixel[1] + 114 * pixel[2]) / 1000; }

// Paper level: the median brightness.
int paperLevel(const QImage& bitmap)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x)
            ++histogram[static_cast<size_t>(brightness(row + 4 * x))];
    }
    // Widened before multiplying, so a large picture can't overflow an int.
    const qint64 total = qint64(bitmap.width()) * bitmap.height();
    qint64 running = 0;
    for (int level = 0; level < 256; ++level) {
        running += histogram[static_cast<size_t>(level)];
        // Stops at the first level by which half the pixels are counted: of 10 pixels, the level
        // that brings the count to 5.
        if (running * 2 >= total)
            return level;
    }
    return 255;
}

// True while at most one pixel in twenty has alpha under 128: of 1000 pixels, 50 clear ones pass
// and 51 don't. A cut-out signature must skip the paper search, because its clear pixels read as
// black and would pull the median down.
bool mostlyOpaque(const QImage& bitmap)
{
    qint64 clear = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x)
            clear += row[4 * x + 3] < 128 ? 1 : 0;
    }
    return clear * 20 <= qint64(bitmap.width()) * bitmap.height();
}

// Pixels more than 26 levels darker than the paper start to show; 90 levels
// darker is solid ink. Partly inked pixels are taken apart from the paper
// they were mixed with.
void extractInk(QImage& bitmap, int paper)
{
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* row = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            uchar* pixel = row + 4 * x;
            // With paper at 200, a brightness of 174 gives 0, 142 gives 0.5 and 110 gives 1.
            double share = ((paper - 26) - brightness(pixel)) / 64.0;
            if (share <= 0) {
                std::fill(pixel, pixel + 4, uchar(0));
                continue;
            }
            share = std::min(share, 1.0);
            for (int channel = 0; channel < 3; ++channel) {
                // Takes the paper's part out of the mix, treating paper as a plain grey. A grey of
                // 142 on paper 200 has share 0.5, so the ink is (142 - 100) / 0.5 = 84, stored as
                // 42 with alpha 127. The clamp keeps each colour no greater than alpha, as a
                // premultiplied format requires; share is above zero here, so the division is
                // defined.
                const double unmixed = (pixel[channel] - (1 - share) * paper) / share;
                pixel[channel] = static_cast<uchar>(share * std::clamp(unmixed, 0.0, 255.0));
            }
            pixel[3] = static_cast<uchar>(share * 255);
        }
    }
}

// The smallest rectangle holding every pixel with alpha 25 or more.
QRect inkBox(const QImage& bitmap)
{
    // The edges start inside out, so the first counted pixel sets all four. If right is still -1
    // there was none, and the null rectangle tells signatureFromPhoto that there is no ink.
    int left = bitmap.width(), top = bitmap.height(), right = -1, bottom = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            if (row[4 * x + 3] < 25)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The seconds come first so that descending name order is newest first. Within one second the
// random letters decide, not the time.
QString newFileName()
{
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const QString letters = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
    return QStringLiteral("signature-%1-%2.png").arg(seconds).arg(letters);
}

} // namespace

SignatureStore::SignatureStore(QString folder) : m_folder(std::move(folder)) {}

QString SignatureStore::defaultFolder() { return Platform::Paths::dataHome() + QStringLiteral("/Leafrin/Signatures"); }

QList<SavedSignature> SignatureStore::load() const
{
    const QDir dir(m_folder);
    QStringList names;
    // The ending is matched in any case, so "a.PNG" counts, and hidden entries are listed too.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (QFileInfo(name).suffix().toLower() == u"png")
            names.append(name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a > b; });

    QList<SavedSignature> signatures;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // Read as a store file is: what is no picture of ours (a pipe, a
        // device, a file past any size of ours) is passed over, never waited on.
        const Platform::StoreFile::Contents contents = Platform::StoreFile::read(path);
        if (contents.state != Platform::StoreFile::State::read)
            continue;
        // Signatures are kept as PNGs: bytes of another kind under the
        // name (a BMP, which only Kesp's own reader may decode) are none.
        QImage image;
        if (!image.loadFromData(contents.bytes, "PNG") || image.isNull())
            continue;
        signatures.append({name, QUrl::fromLocalFile(path), image});
    }
    return signatures;
}

std::variant<SavedSignature, BenchError> SignatureStore::save(const QImage& image) const
{
    if (!QDir().mkpath(m_folder))
        return BenchError::cannotWrite(QFileInfo(m_folder).fileName());
    const QDir dir(m_folder);
    QString name = newFileName();
    // Two saves in one second could draw the same six letters; a file that is
    // there is never written over.
    while (QFileInfo::exists(dir.filePath(name)))
        name = newFileName();

    // Encoded in memory first, so a picture that can't be encoded leaves no file behind.
    QByteArray png;
    QBuffer buffer(&png);
    QImageWriter writer(&buffer, "png");
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image))
        return BenchError::cannotWrite(name);
    if (const auto failure = Platform::SavedFile::write(dir.filePath(name), png))
        return BenchError::cannotWrite(name, failure->error);
    // Carries the picture as it was given, not read back from disk.
    return SavedSignature{name, QUrl::fromLocalFile(dir.filePath(name)), image};
}

void SignatureStore::remove(const SavedSignature& signature) const
{
    const QFileInfo file(signature.url.toLocalFile());
    const QString own = QDir::cleanPath(QDir(m_folder).absolutePath());
    // Only a file directly in the folder matches; one in a subfolder has another parent. Cleaning
    // resolves "..", so "<folder>/../x.png" is seen to lie outside.
    if (signature.url.isLocalFile() && QDir::cleanPath(file.absolutePath()) == own)
        QFile::remove(file.absoluteFilePath());
}

std::optional<QImage> SignatureStore::signatureFromPhoto(const QImage& photo, int sideLimit)
{
    if (photo.isNull())
        return std::nullopt;
    // Never enlarges. With a limit of 1000, 4000 x 3000 becomes 1000 x 750, and 5000 x 2 becomes
    // 1000 x 1, because the lower bound of 1 keeps a thin photo from vanishing.
    const double scale = std::min(1.0, double(sideLimit) / std::max(photo.width(), photo.height()));
    const int width = std::max(1, static_cast<int>(std::floor(photo.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::floor(photo.height() * scale)));
    QImage bitmap(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    // A new QImage holds undefined pixels, and the photo is blended over them.
    bitmap.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read and changed directly.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), photo);
    }

    if (mostlyOpaque(bitmap)) {
        const int paper = paperLevel(bitmap);
        // Solid ink lies 90 levels below the paper, which at 110 means a brightness of 20. A
        // darker picture goes on with its pixels unchanged.
        if (paper >= 110)
            extractInk(bitmap, paper);
    }

    const QRect box = inkBox(bitmap);
    if (box.isNull())
        return std::nullopt;
    // The margin stops at the picture's edge: ink starting at x = 2 is cut from 0, not from -4.
    return bitmap.copy(box.adjusted(-6, -6, 6, 6).intersected(bitmap.rect()));
}

std::optional<QImage> SignatureStore::signatureFromStrokes(const QList<QList<QPointF>>& strokes, InkColor ink,
                                                           double scale)
{
    // Strokes without points don't count. With no point at all, the limits below would keep their
    // starting values and give no usable box.
    bool any = false;
    for (const auto& stroke : strokes)
        any = any || !stroke.isEmpty();
    if (!any)
        return std::nullopt;
    double minX = std::numeric_limits<double>::max(), minY = minX;
    // lowest() is needed because min() is the smallest positive double, and points may be
    // negative.
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const auto& stroke : strokes)
        for (const QPointF& point : stroke) {
            minX = std::min(minX, point.x());
            minY = std::min(minY, point.y());
            maxX = std::max(maxX, point.x());
            maxY = std::max(maxY, point.y());
        }
    // The margin leaves room for the pen, which reaches 1.5 points past the line, and gives a
    // single dot a box of 12 x 12.
    const QRectF box = QRectF(QPointF(minX, minY), QPointF(maxX, maxY)).adjusted(-6, -6, 6, 6);

    // Points far off the pad must not ask for a giant picture.
    const double longest = std::max(box.width(), box.height()) * scale;
    // A box 3000 points long at scale 3 would be 9000 pixels, so the scale drops to about 1.365.
    // It must change before the lambda below, which copies it.
    if (longest > largestStrokeSide)
        scale *= largestStrokeSide / longest;
    const auto side = [scale](double points) {
        return std::clamp(static_cast<int>(std::ceil(scale * points)), 1, largestStrokeSide);
    };
    QImage bitmap(side(box.width()), side(box.height()), QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);

    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The last transform set applies to points first: with the box's left edge at 40 and scale 3,
    // x = 46 lands at (46 - 40) * 3 = 18. The pen is scaled as well, to 9 pixels.
    painter.scale(scale, scale);
    painter.translate(-box.left(), -box.top());
    painter.setPen(QPen(InkColors::color(ink), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const auto& stroke : strokes) {
        if (stroke.isEmpty())
            continue;
        QPainterPath path(stroke.first());
        if (stroke.size() == 1) {
            // The tiny line gives the path some length, so the round caps draw a dot.
            path.lineTo(stroke.first() + QPointF(0.1, 0));
        } else {
            // The recorded points steer the curve and the midpoints between them join its pieces
            // without corners. For (0,0), (10,0), (10,10) it runs to (5,0), bends by (10,0) to
            // (10,5), and the closing line reaches the last point.
            for (qsizetype i = 0; i + 1 < stroke.size(); ++i)
                path.quadTo(stroke[i], (stroke[i] + stroke[i + 1]) / 2);
            path.lineTo(stroke.last());
        }
        painter.drawPath(path);
    }
    // The painter must let go of the picture before it is returned.
    painter.end();
    return bitmap;
}

} // namespace Leafrin
