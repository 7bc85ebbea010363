/*
 * Paints the mock desktop back to front, from the wallpaper to the top bar. One painting routine
 * serves both a caller's painter and a picture made here. The wallpaper is built on the first draw
 * and kept in the object, so reusing one instance saves that work.
 */
#include "CatchApp/Film/Desk/FilmDesk.h"

#include "CatchApp/Film/Desk/BrowserWindow.h"
#include "CatchApp/Film/Desk/DeskInk.h"
#include "CatchApp/Film/Desk/FilesWindow.h"
#include "CatchApp/Film/Desk/MailWindow.h"
#include "CatchApp/Film/Desk/MenuBar.h"
#include "CatchApp/Film/Desk/Wallpaper.h"

#include <QPainter>

#include <cmath>

namespace CatchApp {

void FilmDesk::draw(QPainter& painter, const DeskLayout& layout, const DeskState& state)
{
    // At 0.6 the wallpaper is 908 × 590 pixels; drawing it into the desk's rectangle stretches it
    // to 1512 × 982 points.
    if (m_wallpaper.isNull())
        m_wallpaper = Wallpaper::picture(0.6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(QRectF(0, 0, DeskLayout::width, DeskLayout::height), Qt::IntersectClip);
    painter.drawImage(QRectF(0, 0, DeskLayout::width, DeskLayout::height), m_wallpaper);
    FilesWindow::draw(painter, layout, state);
    if (layout.webPage())
        BrowserWindow::draw(painter, layout, state, DeskInk::green());
    else
        MailWindow::draw(painter, layout, state, DeskInk::green());
    MenuBar::draw(painter);
    painter.restore();
}

QImage FilmDesk::picture(const DeskLayout& layout, const DeskState& state, qreal scale)
{
    QImage image(std::ceil(DeskLayout::width * scale), std::ceil(DeskLayout::height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // With the ratio set before the painter starts, draw() works in desk points and needs no
    // scaling.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    QPainter painter(&image);
    draw(painter, layout, state);
    painter.end();
    return image;
}

} // namespace CatchApp
