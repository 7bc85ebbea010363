#include "Loopra/Views/PreviewView.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/CropOverlay.h"
#include "Loopra/Views/EditorGeometry.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace Loopra {

PreviewView::PreviewView(ClipModel* model, EditorContext context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context), m_overlay(new CropOverlay(model, this))
{
    connect(model, &ClipModel::changed, this, [this] {
        place();
        update();
    });
    if (!context.staticMode)
        connect(&model->player(), &Platform::MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    place();
}

QRectF PreviewView::videoRect() const
{
    std::optional<QSizeF> shape;
    if (m_model && m_model->clip())
        shape = m_model->clip()->orientedSize;
    return PreviewGeometry::videoRect(size(), shape);
}

void PreviewView::place()
{
    // The overlay and the picture share one frame, also while resizing.
    const QRectF video = videoRect();
    m_overlay->setGeometry(CropOverlay::frameFor(video));
}

void PreviewView::resizeEvent(QResizeEvent*)
{
    place();
}

void PreviewView::paintEvent(QPaintEvent*)
{
    using ToolKit::FrostSurface;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const qreal radius = ToolKit::Frost::cardRadius();
    QPainterPath well;
    well.addRoundedRect(bounds, radius, radius);
    painter.setClipPath(well);
    FrostSurface::fillRounded(painter, bounds, radius, ToolKit::Frost::well());
    if (m_model && m_model->clip()) {
        const QRectF video = videoRect();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_context.staticMode) {
            if (m_model->poster().isNull())
                painter.fillRect(video, Qt::black);
            else
                painter.drawImage(video, m_model->poster());
        } else {
            // A player with nothing to show leaves the well showing.
            const QImage frame = m_model->player().currentFrame();
            if (!frame.isNull())
                painter.drawImage(video, frame);
        }
    }
    // The well's edge lies over the picture.
    FrostSurface::borderRounded(painter, bounds, radius, ToolKit::Frost::borderWidth(), ToolKit::Frost::border());
}

} // namespace Loopra
