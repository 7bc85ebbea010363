#include "Loopra/Views/PreviewView.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Views/EditorGeometry.h"

#include "ToolKit/Design/Frost/Frost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Loopra {

PreviewView::PreviewView(ClipModel* model, EditorContext context, QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context)
{
    setMouseTracking(false);
    connect(model, &ClipModel::changed, this, qOverload<>(&QWidget::update));
    connect(&model->player(), &Platform::MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
}

QRectF PreviewView::videoRect() const
{
    std::optional<QSizeF> shape;
    if (m_model && m_model->clip())
        shape = m_model->clip()->orientedSize;
    return PreviewGeometry::videoRect(size(), shape);
}

QPointF PreviewView::unitAt(const QPointF& point) const
{
    const QRectF video = videoRect();
    if (video.isEmpty())
        return {};
    return QPointF((point.x() - video.x()) / video.width(), (point.y() - video.y()) / video.height());
}

void PreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF video = videoRect();
    QPainterPath frame;
    frame.addRoundedRect(video, 6, 6);
    painter.fillPath(frame, Qt::black);
    if (!m_model || !m_model->clip())
        return;

    const QImage picture = m_context.staticMode ? m_model->poster() : m_model->player().currentFrame();
    if (!picture.isNull()) {
        painter.save();
        painter.setClipPath(frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(video, picture);
        painter.restore();
    }

    const QRectF crop = m_model->selection().crop;
    if (ClipModel::isWholeFrame(crop))
        return;
    const QRectF shown(video.x() + crop.x() * video.width(), video.y() + crop.y() * video.height(),
                       crop.width() * video.width(), crop.height() * video.height());
    QPainterPath outside = frame;
    QPainterPath inside;
    inside.addRect(shown);
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
    painter.setPen(QPen(ToolKit::Frost::accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(shown.adjusted(1, 1, -1, -1));
    if (CropGestures::showsSizeLabel(shown.size())) {
        const QRectF pixels = m_model->cropPixels();
        const QString label = QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height());
        painter.setPen(Qt::white);
        painter.drawText(shown.adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop, label);
    }
}

void PreviewView::mousePressEvent(QMouseEvent* event)
{
    if (!m_model || !m_model->clip() || event->button() != Qt::LeftButton)
        return;
    const QPointF unit = unitAt(event->position());
    const QRectF crop = m_model->selection().crop;
    m_before = crop;
    m_anchor = QPointF(std::clamp(unit.x(), 0.0, 1.0), std::clamp(unit.y(), 0.0, 1.0));
    m_gesture = (!ClipModel::isWholeFrame(crop) && crop.contains(unit)) ? Gesture::move : Gesture::draw;
}

void PreviewView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_model || !m_model->clip() || m_gesture == Gesture::none)
        return;
    const QPointF unit = unitAt(event->position());
    if (m_gesture == Gesture::move) {
        m_model->setCrop(CropGestures::moved(m_before, unit - m_anchor));
        return;
    }
    const auto aspect = CropPresets::aspect(m_model->cropPreset());
    m_model->setCrop(CropGestures::drawn(m_anchor, unit, aspect, m_model->clip()->orientedSize));
}

void PreviewView::mouseReleaseEvent(QMouseEvent*)
{
    if (m_model && m_model->clip() && m_gesture == Gesture::draw
        && !CropGestures::keeps(m_model->selection().crop, m_model->clip()->orientedSize))
        m_model->setCrop(m_before);
    m_gesture = Gesture::none;
}

} // namespace Loopra
