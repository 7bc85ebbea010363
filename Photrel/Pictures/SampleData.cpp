/*
 * Builds an invented batch of pictures from a fixed table; the paths are only put together as text
 * and no picture is read from disk. items turns the table into list entries, with states set by
 * the counts it is given, output sizes planned from settings, and thumbnails drawn by picture.
 * Those thumbnails go into the shared Thumbnails store, so calling items changes state beyond the
 * list it returns. model wraps a list with nothing converted yet.
 */
#include "Photrel/Pictures/SampleData.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Batch/Thumbnails.h"
#include "Photrel/Engine/ConvertError.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Photrel {
namespace {

// A width of 0 marks a picture that can't be read: it gets no size and no thumbnail, and fails
// instead of converting. The hue runs from 0 to 1.
struct Row {
    const char* name;
    const char* format;
    qint64 bytes;
    int width;
    int height;
    qint64 after;
    double hue;
};

// The order counts, because items gives out states by position. The unreadable row is last, so a
// failure shows only when all eight rows are done.
const Row kRows[] = {
    {"IMG_4021.HEIC", "HEIC", 3'840'000, 4032, 3024, 612'000, 0.58},
    {"IMG_4022.HEIC", "HEIC", 4'120'000, 4032, 3024, 688'000, 0.08},
    {"Screenshot 2026-09-28 at 10.14.32.png", "PNG", 2'140'000, 2880, 1800, 402'000, 0.72},
    {"tram-28-panorama.tiff", "TIFF", 48'200'000, 8192, 3072, 734'000, 0.12},
    {"rooftops-at-dusk.jpg", "JPEG", 6'300'000, 6000, 4000, 820'000, 0.95},
    {"azulejo-detail.png", "PNG", 9'800'000, 3000, 3000, 1'140'000, 0.52},
    {"market.webp", "WebP", 412'000, 1600, 1067, 380'000, 0.30},
    {"damaged-download.jpg", "JPEG", 88'000, 0, 0, 0, 0},
};

// Two peaks, the left one higher, with a valley between, standing on the
// rectangle's bottom edge.
QPainterPath mountains(const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    // In a rectangle 88 wide and 44 high whose top is at 44, the left peak is at (26.4, 51.92),
    // the valley at (45.76, 71.28) and the right peak at (59.84, 59.84).
    path.lineTo(r.left() + 0.30 * r.width(), r.top() + 0.18 * r.height());
    path.lineTo(r.left() + 0.52 * r.width(), r.top() + 0.62 * r.height());
    path.lineTo(r.left() + 0.68 * r.width(), r.top() + 0.36 * r.height());
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

} // namespace

QString SampleData::folder() { return QStringLiteral("/home/you/Pictures/Lisbon"); }

ConvertSettings SampleData::settings()
{
    ConvertSettings settings;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 1920;
    return settings;
}

QImage SampleData::picture(double hue, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, side, side);
    // Wraps the shifted hue back into the 0 to 1 that fromHsvF accepts: 0.95 becomes 1.03 and then
    // 0.03.
    const double second = hue + 0.08 - std::floor(hue + 0.08);
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0, QColor::fromHsvF(float(hue), 0.45f, 0.95f));
    sky.setColorAt(1, QColor::fromHsvF(float(second), 0.7f, 0.7f));
    painter.fillRect(box, sky);
    const QPointF centre = box.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.85f));
    painter.drawEllipse(QPointF(centre.x() + 20, centre.y() - 18), 11, 11);
    // The height and the sun's offsets are fixed pixels that don't scale with side. At side 88 the
    // hills run from 44 to 88 and end on the bottom edge.
    const QRectF hills(0, centre.y() + 22 - 22, side, 44);
    painter.fillPath(mountains(hills), QColor::fromHsvF(float(hue), 0.6f, 0.35f));
    return image;
}

// The first done rows are finished, the next working rows are in progress and the rest keep their
// initial state. With 3 and 2, rows 0 to 2 are finished and rows 3 and 4 are working.
QList<FileItem> SampleData::items(int done, int working)
{
    const ConvertSettings sample = settings();
    QList<FileItem> list;
    int i = 0;
    for (const Row& row : kRows) {
        FileItem item;
        item.id = QUuid::createUuid();
        const QString name = QString::fromUtf8(row.name);
        item.url = QUrl::fromLocalFile(QDir(folder()).filePath(name));
        item.bytes = row.bytes;
        item.formatName = QString::fromLatin1(row.format);
        if (row.width > 0) {
            item.width = row.width;
            item.height = row.height;
        }
        if (i < done) {
            if (row.width > 0) {
                const PicturePlan plan = sample.plan(row.width, row.height);
                FileItem::Output output;
                // Cuts at the last dot only, so the screenshot's name keeps its "10.14.32" and
                // loses just ".png".
                const QString base = name.left(name.lastIndexOf(u'.'));
                output.url = QUrl::fromLocalFile(QDir(folder()).filePath(QStringLiteral("Converted/") + base + QStringLiteral(".jpg")));
                output.bytes = row.after;
                output.originalBytes = row.bytes;
                output.width = plan.width;
                output.height = plan.height;
                output.formatName = QStringLiteral("JPEG");
                item.state = FileItem::State::done;
                item.output = output;
            } else {
                item.state = FileItem::State::failed;
                item.failure = ConvertError::unreadable().message();
            }
        } else if (row.width > 0 && i < done + working) {
            // The unreadable row never gets here: with 5 done and 3 working, only rows 5 and 6 are
            // marked.
            item.state = FileItem::State::working;
        }
        if (row.width > 0) {
            // Stored under the entry's own address, where the Thumbnail view looks first, so it
            // needs no load from disk. 88 is twice that view's side of 44.
            const QImage placeholder = picture(row.hue, 88);
            Thumbnails::shared().put(item.url, placeholder.isNull() ? QImage(88, 88, QImage::Format_ARGB32) : placeholder);
        }
        list.append(item);
        ++i;
    }
    return list;
}

std::unique_ptr<BatchModel> SampleData::model(const ConvertSettings& settings)
{
    // The caller's settings go to the model only; items plans with the sample settings, which has
    // no effect here as no row is done.
    auto model = std::make_unique<BatchModel>(settings, false);
    model->showSample(items(0, 0), 0, 8, false);
    return model;
}

} // namespace Photrel
