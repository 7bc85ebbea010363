#include "Catch/Side/SideFace.h"

#include "Catch/Side/QuietFace.h"
#include "Catch/Side/SideColors.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace Catch {

SideFace::SideFace(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void SideFace::setLook(const Look& look)
{
    const bool resized = look.chip.has_value() != m_look.chip.has_value();
    m_look = look;
    if (resized) {
        resize(sizeHint());
        updateGeometry();
    }
    update();
}

void SideFace::setArms(double arms)
{
    if (arms == m_look.arms)
        return;
    m_look.arms = arms;
    update();
}

void SideFace::setPose(double scale, double degrees)
{
    if (scale == m_scale && degrees == m_tilt)
        return;
    m_scale = scale;
    m_tilt = degrees;
    update();
}

void SideFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF face(faceRect());
    Platform::Layer layer(QRectF(rect()), painter);
    QPainter& into = layer.painter();
    into.translate(face.center());
    into.rotate(m_tilt);
    into.scale(m_scale, m_scale);
    into.translate(-face.center());
    if (m_look.chip)
        ToolKit::ChipPortrait::paint(into, face, *m_look.chip, QStringLiteral("square"), m_look.eyes, m_look.mouth,
                                     m_look.arms);
    else
        QuietFace::paint(into, face, m_look.symbol, m_look.lit);
    layer.end();
    Platform::DropShadow::draw(painter, layer, SideColors::black(0.5), 16, QPointF(0, 10));
    layer.drawOnto(painter);
}

void SideFace::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menu)
        return;
    QMenu* shown = menu(this);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPos());
}

} // namespace Catch
