#include "Loopra/Views/CropOverlay.h"

#include "Loopra/Model/ClipModel.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "Platform/Drawing/TextReport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Loopra {

namespace {
constexpr double kHandle = 14;
constexpr double kLabelHeight = 22;
constexpr double kLabelPadding = 8;
constexpr double kLabelOffset = 10;
} // namespace

CropOverlay::CropOverlay(ClipModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setToolTip(QStringLiteral("Drag on the video to crop it"));
    connect(model, &ClipModel::changed, this, qOverload<>(&QWidget::update));
}

QRect CropOverlay::frameFor(const QRectF& picture)
{
    const QRect whole(QPoint(qRound(picture.x()), qRound(picture.y())), QSize(qRound(picture.width()), qRound(picture.height())));
    return whole.adjusted(-reach, -reach, reach, reach);
}

QSizeF CropOverlay::pictureSize() const
{
    return QSizeF(std::max(1, width() - 2 * reach), std::max(1, height() - 2 * reach));
}

void CropOverlay::press(const QPointF& at)
{
    m_pressed = at;
    m_drag.reset();
}

void CropOverlay::moveTo(const QPointF& at)
{
    if (!m_pressed || !m_model || !m_model->clip())
        return;
    const QPointF step = at - *m_pressed;
    if (!m_drag) {
        if (std::hypot(step.x(), step.y()) < CropGestures::dragThreshold)
            return;
        m_before = m_model->selection().crop;
        m_drag = CropGestures::begin(m_before, *m_pressed, pictureSize());
    }
    m_model->setCrop(CropGestures::follow(*m_drag, at, step, pictureSize(), CropPresets::aspect(m_model->cropPreset()),
                                          m_model->clip()->orientedSize));
    update();
}

void CropOverlay::release()
{
    m_pressed.reset();
    if (!m_drag)
        return;
    m_drag.reset();
    if (m_model && !CropGestures::keeps(m_model->selection().crop, m_model->cropPixels()))
        m_model->setCrop(m_before);
    update();
}

void CropOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press(event->position() - QPointF(reach, reach));
}

void CropOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        moveTo(event->position() - QPointF(reach, reach));
}

void CropOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void CropOverlay::paintEvent(QPaintEvent*)
{
    using ToolKit::Frost;
    if (!m_model || !m_model->clip())
        return;
    const QRectF crop = m_model->selection().crop;
    if (ClipModel::isWholeFrame(crop) && !m_drag)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in the picture's points; the handles may reach past its edges.
    painter.translate(reach, reach);
    const QRectF shown = CropGestures::onScreen(crop, pictureSize());
    const double line = Frost::design().selectedBorderWidth;

    // Everything outside the crop is darkened.
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(QRectF(QPointF(0, 0), pictureSize()));
    dim.addRect(shown);
    painter.fillPath(dim, QColor(0, 0, 0, 153));

    // The thirds, while the pointer works on the crop.
    if (m_drag) {
        QPen thirds(Frost::faded(Frost::accent(), 0.6), Frost::borderWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(thirds);
        for (double f : {1.0 / 3, 2.0 / 3}) {
            const double x = shown.left() + shown.width() * f;
            const double y = shown.top() + shown.height() * f;
            painter.drawLine(QPointF(x, shown.top()), QPointF(x, shown.bottom()));
            painter.drawLine(QPointF(shown.left(), y), QPointF(shown.right(), y));
        }
    }

    // The frame, inside the crop's edge, with a soft dark line under it.
    const QRectF frame = shown.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 70), line + 3));
    painter.drawRect(frame);
    painter.setPen(QPen(Frost::accent(), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawRect(frame);

    // The handles: top-left, top-right, bottom-left, bottom-right.
    for (int i = 0; i < 4; ++i) {
        const QPointF corner(i % 2 ? shown.right() : shown.left(), i > 1 ? shown.bottom() : shown.top());
        const QRectF disc(corner.x() - kHandle / 2, corner.y() - kHandle / 2, kHandle, kHandle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(disc.translated(0, 1).adjusted(-1, -1, 1, 1));
        painter.setBrush(Frost::accent());
        painter.drawEllipse(disc);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Frost::onAccent(), line));
        painter.drawEllipse(disc.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    }

    // The crop's size in the video's own pixels.
    if (CropGestures::showsSizeLabel(shown.size())) {
        const QRectF pixels = m_model->cropPixels();
        const QString text = QStringLiteral("%1 × %2")
                                 .arg(static_cast<qlonglong>(pixels.width()))
                                 .arg(static_cast<qlonglong>(pixels.height()));
        const QFont font = Frost::font(ToolKit::FrostText::caption, QFont::DemiBold);
        const double width = ToolKit::MonoDigits::width(font, text) + 2 * kLabelPadding;
        const QRectF label(shown.left() + kLabelOffset, shown.top() + kLabelOffset, width, kLabelHeight);
        const ToolKit::FrostPill pill;
        pill.fill(painter, label, Frost::ink());
        pill.fill(painter, label, Frost::surface());
        pill.innerBorder(painter, label, Frost::borderWidth(), Frost::borderStrong());
        painter.setPen(Frost::text());
        const QRectF words = label.adjusted(kLabelPadding, 0, -kLabelPadding, 0);
        Platform::TextReport::add(*this, {.rect = words, .text = text, .font = font, .alignment = Qt::AlignCenter, .area = label});
        ToolKit::MonoDigits::draw(painter, font, words, Qt::AlignCenter, text);
    }
}

} // namespace Loopra
