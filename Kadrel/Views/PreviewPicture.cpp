/*
 * Fits the model's preview into the widget and paints it with its shadow, border and, when there
 * is no background, a checkerboard. pictureRect() is the one source of the picture's place:
 * painting uses it, and placeDragSource() lays the drag source over the same area. So the drag
 * source must be placed again after a resize or a new preview, while changed settings only need a
 * repaint.
 */
#include "Kadrel/Views/PreviewPicture.h"

#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/Checkerboard.h"
#include "Kadrel/Window/DragSourceView.h"
#include "Platform/Drawing/DropShadow.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Keys/KeyText.h"

#include <QPainter>
#include <QPainterPath>

namespace Kadrel {

PreviewPicture::PreviewPicture(AppModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_drag(new DragSourceView(this))
{
    m_drag->setModel(model);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(40, 40);
    setToolTip(QStringLiteral("Drag this into any app, or press %1 to copy it")
                   .arg(ToolKit::KeyText::fromGlyphs(QStringLiteral("⌘C"))));
    m_drag->setToolTip(toolTip());
    connect(model, &AppModel::previewChanged, this, [this] {
        placeDragSource();
        update();
    });
    connect(model, &AppModel::settingsChanged, this, qOverload<>(&QWidget::update));
    placeDragSource();
}

QRectF PreviewPicture::pictureRect() const
{
    // An empty rectangle stands for "nothing to show": it hides the drag source and ends painting
    // early.
    if (!m_model || m_model->preview().isNull())
        return {};
    const QSizeF picture = m_model->preview().size();
    // A 1200 × 800 preview in a 600 × 600 widget becomes 600 × 400 and is placed at (0, 100).
    const QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PreviewPicture::placeDragSource()
{
    const QRectF at = pictureRect();
    // Rounded outwards to whole pixels, so the drag source covers the picture's fractional edges
    // too.
    m_drag->setGeometry(at.toAlignedRect());
    m_drag->setVisible(!at.isEmpty());
}

void PreviewPicture::resizeEvent(QResizeEvent*) { placeDragSource(); }

void PreviewPicture::paintEvent(QPaintEvent*)
{
    const QRectF at = pictureRect();
    if (at.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const qreal line = ToolKit::Frost::borderWidth();
    const QRectF frame = at.adjusted(-line, -line, line, line);
    QPainterPath outline;
    outline.addRect(frame);
    Platform::DropShadow::draw(painter, outline, QColor::fromRgbF(0, 0, 0, 0.4f), 7, QPointF(0, 6));
    // Fills the whole frame; an opaque picture then leaves just a rim of one line's width showing.
    painter.fillRect(frame, ToolKit::Frost::border());
    if (m_model->settings().backgroundKind == BackgroundKind::none) {
        painter.save();
        // The pattern starts at the picture's corner, and the clip keeps its squares from running
        // over the border.
        painter.translate(at.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), at.size()));
        Checkerboard::paint(painter, at.size());
        painter.restore();
    } else {
        painter.fillRect(at, Qt::transparent);
    }
    painter.drawImage(at, m_model->preview());
}

} // namespace Kadrel
