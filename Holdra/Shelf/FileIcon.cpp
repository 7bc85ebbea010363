#include "Holdra/Shelf/FileIcon.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <sys/stat.h>

#include <cmath>

namespace Holdra {
namespace {

bool isFolder(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void drawFolder(QPainter& painter, double side)
{
    const double u = side / 128.0;
    QPainterPath tab;
    tab.addRoundedRect(QRectF(14 * u, 24 * u, 44 * u, 20 * u), 6 * u, 6 * u);
    painter.fillPath(tab, QColor(0x4F, 0x8F, 0xD8));
    QPainterPath body;
    body.addRoundedRect(QRectF(10 * u, 34 * u, 108 * u, 74 * u), 9 * u, 9 * u);
    painter.fillPath(body, QColor(0x6C, 0xA8, 0xEE));
}

QRectF pageIn(double side)
{
    const double u = side / 128.0;
    return {22 * u, 8 * u, 84 * u, 112 * u};
}

void drawPage(QPainter& painter, double side, const QString& extension)
{
    const double u = side / 128.0;
    const double fold = 26 * u;
    const QRectF page = pageIn(side);
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    painter.fillPath(outline, QColor(0xFA, 0xFA, 0xFA));
    painter.setPen(QPen(QColor(0xB8, 0xBD, 0xC6), 2 * u));
    painter.drawPath(outline);

    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    painter.fillPath(corner, QColor(0xDD, 0xE1, 0xE7));
    painter.drawPath(corner);

    if (extension.isEmpty())
        return;
    const Platform::PaintedText label = FileIcon::label(extension, int(side));
    painter.setFont(label.font);
    painter.setPen(QColor(0x5A, 0x61, 0x6B));
    painter.drawText(label.rect, Qt::AlignCenter, label.text);
}

} // namespace

Platform::PaintedText FileIcon::label(const QString& extension, int side)
{
    const double u = side / 128.0;
    const QRectF page = pageIn(side);
    const QString text = extension.left(6).toUpper();
    QFont font;
    font.setBold(true);
    const int pixels = qMax(6, qRound((extension.size() > 4 ? 14 : 20) * u));
    font.setPixelSize(pixels);
    // Wide letters take a smaller size, so the words stay on the page clear
    // of its edges.
    const qreal room = page.width() - 12 * u;
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed > room)
        font.setPixelSize(qMax(1, int(std::floor(pixels * room / needed))));
    return {.rect = QRectF(page.left(), page.top() + 60 * u, page.width(), 30 * u),
            .text = text,
            .font = font,
            .alignment = Qt::AlignCenter,
            .area = page};
}

QImage FileIcon::draw(const QString& path, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isFolder(path))
        drawFolder(painter, side);
    else
        drawPage(painter, side, QFileInfo(path).suffix());
    painter.end();
    return image;
}

} // namespace Holdra
