/*
 * Shows one file out of a list at a time, in a window sized to fit it. A change of index goes
 * through setCurrent, which loads the file into m_content, takes the title and the window's size
 * from that and asks for a repaint. Painting then works from m_content alone and does not go back
 * to the file. contentOf and fittedSize are static and use no window state, so what a file shows,
 * and how large, can be worked out apart from a window.
 */
#include "Holdra/Window/PreviewWindow.h"

#include "Holdra/Shelf/FileIcon.h"
#include "Platform/Drawing/TextReport.h"
#include "Platform/Files/ByteCount.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>

namespace Holdra {

PreviewWindow::PreviewWindow() : QWidget(nullptr, Qt::Window)
{
    setWindowTitle(QStringLiteral("Preview"));
    ToolKit::Frost::style(this);
    resize(720, 540);
}

PreviewWindow::Content PreviewWindow::contentOf(const QString& path, int longSide)
{
    Content content;
    const QFileInfo info(path);
    content.name = info.fileName();
    content.size = info.isDir() ? QStringLiteral("Folder") : Platform::ByteCount::format(info.size());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // Text is settled first and returns without a picture. An empty text, or one that can't be
    // opened, therefore leaves both text and picture empty, and paintEvent draws just the name and
    // size.
    if (type.inherits(QStringLiteral("text/plain"))) {
        QFile file(path);
        // Reading stops at 16 KiB however long the file is, and of that the first 40 lines stay
        // (sections 0 to 39).
        if (file.open(QIODevice::ReadOnly))
            content.text = QString::fromUtf8(file.read(16 * 1024)).section(u'\n', 0, 39);
        return content;
    }
    // A known kind may still give a null picture, so the icon is chosen by the result and not by
    // the kind.
    if (Platform::ThumbnailService::knows(path))
        content.picture = Platform::ThumbnailService::picture(path, longSide);
    if (content.picture.isNull())
        content.picture = FileIcon::draw(path, iconSide);
    return content;
}

QSize PreviewWindow::fittedSize(const Content& content, const QSize& screen)
{
    // Room for the picture at its own size, up to nine tenths of the
    // screen, plus the margins and the name and size lines under it.
    const QSize bounds(std::max(480, screen.width() * 9 / 10), std::max(360, screen.height() * 9 / 10));
    // On a 1440 × 900 screen the bounds are 1296 × 810, so a text gets its full 720 × 540; smaller
    // bounds cut that down.
    if (!content.text.isEmpty() || content.picture.isNull())
        return QSize(720, 540).boundedTo(bounds);
    // Same screen: the chrome is 48 × 96, which leaves 1248 × 714 for the picture. One of 4000 ×
    // 3000 shrinks to 952 × 714 and the window becomes 1000 × 810.
    const QSize chrome(2 * margin, 2 * margin + captionHeight);
    QSize picture = content.picture.size();
    if (picture.width() > bounds.width() - chrome.width() || picture.height() > bounds.height() - chrome.height())
        picture.scale(bounds - chrome, Qt::KeepAspectRatio);
    // A 100 × 100 picture would ask for 148 × 196 and gets 480 × 360. The bounds are never below
    // that, so the minimum can't push the window past them.
    return (picture + chrome).expandedTo(QSize(480, 360));
}

void PreviewWindow::setUrls(const QList<QUrl>& urls)
{
    m_urls = urls;
    setCurrent(0);
}

void PreviewWindow::setCurrent(int index)
{
    // Has to come before the clamp, whose upper limit would be -1 for an empty list, below its
    // lower one.
    if (m_urls.isEmpty())
        return;
    // The arrow keys pass indexes one off either end and rely on this: with three files, -1
    // becomes 0 and 3 becomes 2, so the list stops at its ends and doesn't wrap.
    m_current = std::clamp<int>(index, 0, int(m_urls.size()) - 1);
    const QScreen* shown = screen();
    const QSize area = shown ? shown->availableGeometry().size() : QSize(1440, 900);
    m_content = contentOf(m_urls.at(m_current).toLocalFile(), std::max(area.width(), area.height()));
    setWindowTitle(m_content.name);
    resize(fittedSize(m_content, area));
    // The next file may need the same window size, and then the resize alone would bring no
    // repaint.
    update();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
        // Closing only hides the window, as it isn't set to be deleted on close; Previewer shows
        // the same one again.
        close();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        setCurrent(m_current - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setCurrent(m_current + 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewWindow::paintEvent(QPaintEvent*)
{
    using ToolKit::Frost;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ToolKit::FrostSurface::background(painter, QRectF(rect()));
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    if (!m_content.text.isEmpty()) {
        painter.setPen(Frost::text());
        painter.setFont(Frost::font(ToolKit::FrostText::body));
        // The report gets the rect, text and font of the drawText call after it, so a change to
        // one belongs in both.
        Platform::TextReport::add(*this, {.rect = area, .text = m_content.text, .font = painter.font(), .alignment = Qt::AlignLeft | Qt::AlignTop, .lines = 0});
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_content.text);
        return;
    }
    const QRectF pictureArea = area.adjusted(0, 0, 0, -captionHeight);
    if (!m_content.picture.isNull()) {
        // Fitted again here because the user can make the window smaller than fittedSize chose. It
        // only ever shrinks: a larger window leaves the picture at its own size, centred.
        QSizeF fitted = QSizeF(m_content.picture.size());
        if (fitted.width() > pictureArea.width() || fitted.height() > pictureArea.height())
            fitted.scale(pictureArea.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(pictureArea.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                          m_content.picture);
    }
    // Two lines of 22 fill the last 44 of the 48 kept by captionHeight, so 4 stay free between the
    // picture's area and the name.
    const QRectF nameRect(area.left(), area.bottom() - 44, area.width(), 22);
    const QRectF sizeRect(area.left(), area.bottom() - 22, area.width(), 22);
    painter.setPen(Frost::text());
    painter.setFont(Frost::font(ToolKit::FrostText::bodyStrong));
    Platform::TextReport::add(*this, {.rect = nameRect, .text = m_content.name, .font = painter.font(), .alignment = Qt::AlignCenter});
    painter.drawText(nameRect, Qt::AlignCenter, m_content.name);
    painter.setPen(Frost::secondary());
    painter.setFont(Frost::font(ToolKit::FrostText::caption));
    Platform::TextReport::add(*this, {.rect = sizeRect, .text = m_content.size, .font = painter.font(), .alignment = Qt::AlignCenter});
    painter.drawText(sizeRect, Qt::AlignCenter, m_content.size);
}

} // namespace Holdra
