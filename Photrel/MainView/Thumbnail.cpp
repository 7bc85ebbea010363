#include "Photrel/MainView/Thumbnail.h"

#include "Photrel/Batch/Thumbnails.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QFutureWatcher>
#include <QPainter>
#include <QPainterPath>

namespace Photrel {

Thumbnail::Thumbnail(const QUrl& url, QWidget* parent) : FrostWidget(parent), m_url(url)
{
    setFixedSize(side, side);
    load();
}

void Thumbnail::setUrl(const QUrl& url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_image = QImage();
    load();
    update();
}

void Thumbnail::load()
{
    if (const auto cached = Thumbnails::shared().cached(m_url)) {
        m_image = *cached;
        return;
    }
    const quint64 request = ++m_request;
    // The watcher belongs to the row: a row that is gone before the picture
    // is ready hears nothing of it.
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        // A load that never ran (its queue was emptied) has no answer.
        if (watcher->future().resultCount() == 0)
            return;
        const std::optional<QImage> image = watcher->result();
        // A row that moved on to another file keeps its new picture.
        if (request != m_request || !image)
            return;
        m_image = *image;
        update();
    });
    watcher->setFuture(Thumbnails::shared().image(m_url));
}

void Thumbnail::paint(QPainter& painter)
{
    const QRectF box = rect();
    const qreal radius = ToolKit::Frost::smallRadius();
    ToolKit::FrostSurface::fillRounded(painter, box, radius, ToolKit::Frost::well());
    if (!m_image.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        painter.save();
        painter.setClipPath(clip);
        // Scaled to fill: the shorter side fits, the longer one is cut.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        painter.restore();
    } else {
        ToolKit::Frost::drawSymbol(QStringLiteral("photo"), painter, box, 15, ToolKit::Frost::tertiary());
    }
    ToolKit::FrostSurface::borderRounded(painter, box, radius, ToolKit::Frost::borderWidth(), ToolKit::Frost::border());
}

} // namespace Photrel
