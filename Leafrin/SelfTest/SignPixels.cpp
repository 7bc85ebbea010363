#include "Leafrin/SelfTest/SignPixels.h"

#include "Leafrin/SelfTest/SampleDocs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Leafrin::SelfTest {

std::optional<SignPixels::Buffer> SignPixels::rgba(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage converted = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Buffer buffer;
    buffer.width = converted.width();
    buffer.height = converted.height();
    buffer.bytes.reserve(qsizetype(buffer.width) * buffer.height * 4);
    for (int y = 0; y < converted.height(); ++y)
        buffer.bytes.append(reinterpret_cast<const char*>(converted.constScanLine(y)), qsizetype(buffer.width) * 4);
    return buffer;
}

std::pair<int, int> SignPixels::alphaCounts(const QImage& picture)
{
    const auto buffer = rgba(picture);
    if (!buffer || buffer->bytes.isEmpty())
        return {0, 0};
    int opaque = 0, clear = 0;
    for (qsizetype i = 3; i < buffer->bytes.size(); i += 4) {
        const auto alpha = static_cast<uchar>(buffer->bytes[i]);
        opaque += alpha > 200;
        clear += alpha == 0;
    }
    return {opaque, clear};
}

int SignPixels::inkPixels(const QImage& picture, const QRectF& unit)
{
    const auto buffer = rgba(picture);
    if (!buffer)
        return -1;
    const int left = std::clamp(static_cast<int>(unit.left() * buffer->width), 0, buffer->width);
    const int right = std::clamp(static_cast<int>(unit.right() * buffer->width), 0, buffer->width);
    const int top = std::clamp(static_cast<int>(unit.top() * buffer->height), 0, buffer->height);
    const int bottom = std::clamp(static_cast<int>(unit.bottom() * buffer->height), 0, buffer->height);
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const auto* pixel = reinterpret_cast<const uchar*>(buffer->bytes.constData()) + (qsizetype(y) * buffer->width + x) * 4;
            ink += pixel[0] < 120 && pixel[0] + 50 < pixel[2];
        }
    return ink;
}

QImage SignPixels::paperPhoto()
{
    QImage photo(700, 400, QImage::Format_RGBX8888);
    if (photo.isNull())
        return photo;
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // Laid out from the bottom-left corner.
    painter.translate(0, 400);
    painter.scale(1, -1);
    QLinearGradient paper(QPointF(0, 0), QPointF(700, 400));
    paper.setColorAt(0, QColor::fromRgbF(0.93f, 0.93f, 0.93f));
    paper.setColorAt(1, QColor::fromRgbF(0.84f, 0.84f, 0.84f));
    painter.fillRect(QRectF(0, 0, 700, 400), paper);
    painter.translate(150, 290);
    painter.scale(1, -1);
    QPen pen(QColor::fromRgbF(0.1f, 0.1f, 0.2f), 4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QList<QPointF>& stroke : SampleDocs::signatureStrokes()) {
        if (stroke.isEmpty())
            continue;
        QPainterPath path(stroke.first());
        if (stroke.size() == 1) {
            path.lineTo(stroke.first() + QPointF(0.1, 0));
        } else {
            for (qsizetype i = 0; i + 1 < stroke.size(); ++i)
                path.quadTo(stroke[i], (stroke[i] + stroke[i + 1]) / 2);
            path.lineTo(stroke.last());
        }
        painter.drawPath(path);
    }
    return photo;
}

} // namespace Leafrin::SelfTest
