#include "Catch/Side/Thumbnail.h"

#include "Catch/Side/SideColors.h"
#include "Catch/Side/SidePictures.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QMimeDatabase>
#include <QPainter>

namespace Catch {

Thumbnail::Thumbnail(const QUrl& url, SidePictures& pictures, QWidget* parent)
    : QWidget(parent), m_url(url), m_pictures(&pictures)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&pictures, &SidePictures::ready, this, [this](const QUrl& file) {
        if (file == m_url)
            take();
    });
    take();
}

void Thumbnail::take()
{
    if (!m_pictures)
        return;
    if (const auto image = m_pictures->picture(m_url, SidePictures::Kind::thumbnail)) {
        m_image = *image;
        update();
    }
}

QString Thumbnail::glyph() const
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(m_url.toLocalFile(), QMimeDatabase::MatchExtension);
    if (type.name().startsWith(QStringLiteral("image/")))
        return QStringLiteral("photo");
    if (type.name().startsWith(QStringLiteral("video/")))
        return QStringLiteral("film");
    return QStringLiteral("doc");
}

void Thumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF all(rect());
    painter.fillPath(Platform::ContinuousCorners::path(all, 10), SideColors::white(0.08));
    const QRectF inner = all.adjusted(3, 3, -3, -3);
    if (m_image.isNull()) {
        Platform::SymbolTable::shared().draw(painter, glyph(), inner, inner.height() * 0.5, SideColors::white(0.7));
        return;
    }
    QSizeF size = m_image.size();
    size.scale(inner.size(), Qt::KeepAspectRatio);
    const QRectF target(inner.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.setClipPath(Platform::ContinuousCorners::path(target, 8));
    painter.drawImage(target, m_image);
}

} // namespace Catch
