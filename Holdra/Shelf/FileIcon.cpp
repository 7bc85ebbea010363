#include "Holdra/Shelf/FileIcon.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <sys/stat.h>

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

void drawPage(QPainter& painter, double side, const QString& extension)
{
    const double u = side / 128.0;
    const double fold = 26 * u;
    const QRectF page(22 * u, 8 * u, 84 * u, 112 * u);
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
    QFont font;
    font.setBold(true);
    font.setPixelSize(qMax(6, qRound((extension.size() > 4 ? 14 : 20) * u)));
    painter.setFont(font);
    painter.setPen(QColor(0x5A, 0x61, 0x6B));
    painter.drawText(QRectF(page.left(), page.top() + 60 * u, page.width(), 30 * u), Qt::AlignCenter,
                     extension.left(6).toUpper());
}

} // namespace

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
