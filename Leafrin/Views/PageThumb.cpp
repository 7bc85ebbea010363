/*
 * Shows one cached page picture, centred on white paper inside a fixed frame. The constructor asks
 * the cache for a missing picture, and the ready signal for the same key triggers a repaint.
 * Painting looks the picture up again each time, so the paper stays blank until the cache has it.
 */
#include "Leafrin/Views/PageThumb.h"

#include "Leafrin/Views/ThumbnailCache.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

using ToolKit::Frost;

namespace Leafrin {

PageThumb::PageThumb(ThumbnailCache* cache, const QUuid& owner, const std::function<QByteArray()>& pdf,
                     const std::optional<QString>& password, int index, int side, QSizeF pageSize, QSize frame,
                     Shadow shadow, QWidget* parent)
    : QWidget(parent), m_cache(cache), m_key(ThumbnailCache::key(owner, index, side)),
      m_page(pageSize.isValid() && !pageSize.isEmpty() ? pageSize : QSizeF(595, 842)), m_frame(frame),
      m_shadow(shadow)
{
    setFixedSize(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cast = new QGraphicsDropShadowEffect(this);
    // The light or dark opacity is picked once, when the thumb is made.
    cast->setColor(QColor(0, 0, 0, qRound(255 * (Frost::isDark() ? shadow.darkOpacity : shadow.lightOpacity))));
    cast->setBlurRadius(shadow.radius * 2);
    cast->setOffset(shadow.offset);
    setGraphicsEffect(cast);
    if (!m_cache)
        return;
    // Connected before the request below, so a picture that is ready at once is not missed.
    connect(m_cache, &ThumbnailCache::ready, this, [this](const QString& key) {
        if (key == m_key)
            update();
    });
    if (!m_cache->cached(m_key))
        m_cache->request(owner, pdf(), password, index, side);
}

bool PageThumb::hasPicture() const { return m_cache && m_cache->cached(m_key).has_value(); }

QRectF PageThumb::paperRect() const
{
    // A 595 by 842 page in a 100 by 100 frame becomes about 70.7 by 100, leaving some 14.7 free on
    // either side.
    const QSizeF fitted = m_page.scaled(QSizeF(m_frame), Qt::KeepAspectRatio);
    const QPointF centre(width() / 2.0, height() / 2.0);
    return QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void PageThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF paper = paperRect();
    painter.fillRect(paper, Qt::white);
    if (const auto picture = m_cache ? m_cache->cached(m_key) : std::nullopt)
        painter.drawImage(paper, *picture);
}

} // namespace Leafrin
