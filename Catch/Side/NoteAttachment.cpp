#include "Catch/Side/NoteAttachment.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideColors.h"
#include "Catch/Side/SidePictures.h"
#include "Catch/Side/SideText.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace Catch {

NoteAttachment::NoteAttachment(const QUrl& file, SidePictures& pictures, QWidget* parent)
    : QWidget(parent), m_file(file), m_pictures(&pictures)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&pictures, &SidePictures::ready, this, [this](const QUrl& ready) {
        if (ready == m_file)
            take();
    });
    take();
}

void NoteAttachment::take()
{
    if (m_pictures)
        m_image = m_pictures->picture(m_file, SidePictures::Kind::whole);
    updateGeometry();
    update();
}

std::optional<bool> NoteAttachment::isPicture() const
{
    if (!m_image)
        return std::nullopt;
    return !m_image->isNull();
}

QFont NoteAttachment::nameFont() const { return SideText::font(13, QFont::Normal, this); }

QSize NoteAttachment::sizeHint() const { return {246, heightForWidth(246)}; }

int NoteAttachment::heightForWidth(int width) const
{
    if (!m_image || m_image->isNull())
        return int(std::ceil(IslandText::lineHeight(nameFont(), this)));
    const QSize size = m_image->size().scaled(width, maxHeight, Qt::KeepAspectRatio);
    return size.height();
}

void NoteAttachment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image && !m_image->isNull()) {
        QSizeF size = m_image->size();
        size.scale(QSizeF(width(), std::min(height(), maxHeight)), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, 0), size);
        painter.setClipPath(Platform::ContinuousCorners::path(target, 10));
        painter.drawImage(target, *m_image);
        return;
    }
    if (!m_image)
        return;  // not read yet
    const QFont font = nameFont();
    const qreal line = IslandText::lineHeight(font, this);
    Platform::SymbolTable::shared().draw(painter, QStringLiteral("doc"), QRectF(0, 0, 16, line), 13,
                                         SideColors::white(0.8));
    IslandText::draw(painter, QRectF(22, 0, width() - 22, line),
                     {IslandText::elided(QFileInfo(m_file.toLocalFile()).fileName(), font, this, width() - 22)}, font,
                     SideColors::white(0.8));
}

} // namespace Catch
