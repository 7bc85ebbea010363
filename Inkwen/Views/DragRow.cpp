/*
 * Turns a press and a far enough move into one outgoing drag of the marked-up picture. The press
 * stores its point, and a move past the threshold clears it and calls beginDrag. That has the
 * editor write the file, gives its URL to the starter and waits there until the drag has ended.
 * The editor then hears whether it was dropped, if it still exists.
 */
#include "Inkwen/Views/DragRow.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Export/Exporter.h"
#include "ToolKit/Export/DragStarter.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "Platform/Drawing/TextReport.h"

#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace Inkwen {

DragRow::DragRow(Editor* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_starter(std::make_shared<ToolKit::QtDragStarter>()), m_folder(Exporter::dragFolder())
{
    setFixedHeight(50);
    setMinimumWidth(200);
    setToolTip(QStringLiteral("Drag this row into a chat, a mail, the file manager or any other app"));
    setAccessibleName(QStringLiteral("Drag into another app"));
    setAttribute(Qt::WA_Hover);
}

DragRow::~DragRow() = default;

// A null starter is ignored, so m_starter keeps a usable object for beginDrag, which calls it
// unchecked.
void DragRow::setStarter(std::shared_ptr<ToolKit::DragStarter> starter)
{
    if (starter)
        m_starter = std::move(starter);
}

// Shrinks so that the longest side is at most 220, and never enlarges: 1920 × 1080 gives 220 ×
// 123.75, while 100 × 60 stays as it is. Below 2 pixels the factor is 1, which also avoids
// dividing by zero for an empty picture.
QSizeF DragRow::dragPictureSize(const QSize& picture)
{
    const double longest = std::max(picture.width(), picture.height());
    const double f = longest < 2 ? 1 : std::min(pictureSide / longest, 1.0);
    return {f * picture.width(), f * picture.height()};
}

void DragRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = ToolKit::Frost::controlRadius();
    p.setPen(QPen(ToolKit::Frost::border(), ToolKit::Frost::borderWidth()));
    p.setBrush(m_hovering && isEnabled() ? ToolKit::Frost::fillStrong() : ToolKit::Frost::fill());
    p.drawRoundedRect(box, radius, radius);
    // Set after the box is drawn, so a disabled row dims its symbol and words but not its frame.
    p.setOpacity(isEnabled() ? 1 : 0.45);
    ToolKit::Frost::drawSymbol(QStringLiteral("hand.draw"), p, QRectF(10, 10, 30, 30), 20, ToolKit::Frost::secondary());
    const QString title = QStringLiteral("Drag into another app");
    const QString detail = QStringLiteral("Drops a PNG with your marks");
    const QRectF titleRect(52, 7, width() - 60, 20);
    const QRectF detailRect(52, 26, width() - 60, 18);
    p.setPen(ToolKit::Frost::text());
    p.setFont(ToolKit::Frost::font(ToolKit::FrostText::body));
    Platform::TextReport::add(*this, {.rect = titleRect, .text = title, .font = p.font()});
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(ToolKit::Frost::secondary());
    p.setFont(ToolKit::Frost::font(ToolKit::FrostText::detail));
    Platform::TextReport::add(*this, {.rect = detailRect, .text = detail, .font = p.font()});
    p.drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter, detail);
}

void DragRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = event->scenePosition();
    event->accept();
}

void DragRow::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed.reset();
    event->accept();
}

void DragRow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed || !m_editor || !m_editor->document())
        return;
    // Exactly 4 points is still a click; a move by 3 across and 4 down measures 5 and starts the
    // drag.
    if (QLineF(*m_pressed, event->scenePosition()).length() <= threshold)
        return;
    // Cleared before the blocking drag, so later moves can't start a second one from the same
    // press.
    m_pressed.reset();
    beginDrag();
}

void DragRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void DragRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void DragRow::beginDrag()
{
    // The drag runs an event loop in which the editor or this row may be destroyed, so after it
    // only locals are used and the guarded pointer is checked again.
    QPointer<Editor> editor = m_editor;
    auto out = editor->dragFile(m_folder);
    if (!out) {
        editor->flash(QStringLiteral("Couldn't create the picture."));
        return;
    }
    auto* data = new QMimeData;
    data->setUrls({out->file});
    const QSizeF size = dragPictureSize(out->picture.size());
    // At least 1 pixel a side: 5000 × 4 scales to 220 × 0.18, which would round to a height of 0.
    QPixmap picture = QPixmap::fromImage(out->picture.scaled(std::max(1, int(std::round(size.width()))),
                                                             std::max(1, int(std::round(size.height()))),
                                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QPoint hotSpot(picture.width() / 2, picture.height() / 2);
    editor->setDraggingOut(true);
    const bool dropped = m_starter->start(this, data, picture, hotSpot);
    if (editor) {
        editor->finishDragOut(out->job, dropped);
        editor->setDraggingOut(false);
    }
}

} // namespace Inkwen
