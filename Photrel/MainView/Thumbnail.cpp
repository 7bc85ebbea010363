#include "Photrel/MainView/Thumbnail.h"

#include "Photrel/Batch/Thumbnails.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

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
    const QPointer<Thumbnail> self(this);
    // The answer comes back through the application object: a row may be gone
    // by then, and a continuation whose own context is gone must not run.
    Thumbnails::shared().image(m_url).then(qApp, [self, request](const std::optional<QImage>& image) {
        // A row that moved on to another file keeps its new picture.
        if (!self || request != self->m_request || !image)
            return;
        self->m_image = *image;
        self->update();
    });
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
