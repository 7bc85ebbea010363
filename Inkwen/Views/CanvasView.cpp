/*
 * Shows the editor's picture and marks and turns mouse, wheel, pinch and key events into calls on
 * the editor. Pointer positions go through the editor's transform into picture pixels on the way
 * in, and overlays go through it the other way when painted. The editor holds the document, the
 * selection and the crop; the view adds the last drag position and a text box laid over a mark
 * being edited. On each change signal the text box is matched to the editor first and a repaint
 * follows.
 */
#include "Inkwen/Views/CanvasView.h"

#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Views/TypingBox.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Drawing/TextReport.h"
#include "ToolKit/Design/Frost/Frost.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace Inkwen {
namespace {

// Measured on screen; input divides it by the scale, so a mark is as easy to hit at any zoom.
constexpr double kReachPoints = 7;
constexpr double kHandleDisc = 11;

// The dark line is three times as wide as the accent line over it, which leaves one width showing
// on each side, so the outline stands out on light and dark pictures alike.
void drawOutline(QPainter& p, const QRectF& rect, bool dashed)
{
    const double w = ToolKit::Frost::borderWidth();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 89), 3 * w));
    p.drawRect(rect);
    QPen accent(ToolKit::Frost::accent(), w);
    // Qt counts dashes in pen widths. Dividing by the width keeps them 4 long and 3 apart on
    // screen: a width of 2 gives 2 and 1.5.
    if (dashed)
        accent.setDashPattern({4 / w, 3 / w});
    p.setPen(accent);
    p.drawRect(rect);
}

void drawHandle(QPainter& p, const QPointF& at)
{
    const double r = kHandleDisc / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(at + QPointF(0, 0.5), r + 1, r + 1);
    p.setBrush(ToolKit::Frost::onAccent());
    p.drawEllipse(at, r, r);
    p.setBrush(ToolKit::Frost::accent());
    p.drawEllipse(at, r - 2, r - 2);
}

QCursor cursorFor(const PointerShape& shape)
{
    switch (shape.kind) {
    case PointerShape::Kind::resize:
        if (shape.handle == Handle::top || shape.handle == Handle::bottom)
            return Qt::SizeVerCursor;
        if (shape.handle == Handle::left || shape.handle == Handle::right)
            return Qt::SizeHorCursor;
        // Handles other than the four sides share the cross.
        return Qt::CrossCursor;
    case PointerShape::Kind::arrow: return Qt::ArrowCursor;
    case PointerShape::Kind::move: return Qt::OpenHandCursor;
    case PointerShape::Kind::text: return Qt::IBeamCursor;
    case PointerShape::Kind::crosshair: return Qt::CrossCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

CanvasView::CanvasView(Editor* editor, Platform::Clipboard* clipboard, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_clipboard(clipboard ? clipboard : &Platform::Clipboard::system())
{
    // Without tracking, Qt sends no moves while no button is down, and the cursor would not follow
    // what lies under the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Picture"));
    if (m_editor)
        connect(m_editor, &Editor::changed, this, [this] {
            syncTextBox();
            update();
        });
}

// Gives a view position in picture pixels, with the reach converted too: at a scale of 0.5 the 7
// units become 14 pixels. The floor of 0.001 keeps a scale of zero from dividing by zero.
PointerInput CanvasView::input(const QPointF& v, bool shift, int clicks) const
{
    const CanvasTransform t = m_editor ? m_editor->transform(size()) : CanvasTransform{};
    const double s = std::max(t.scale, 0.001);
    return PointerInput{t.toPicture(v), shift, clicks, kReachPoints / s};
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The editor learns the new size before the text box is placed; zooming by wheel and pinch
    // reads the viewport kept there.
    if (m_editor)
        m_editor->setViewport(size());
    syncTextBox();
}

// Paints from the back forward: shadow, border, chequered ground, picture, marks and then
// overlays. Picture and marks are drawn in picture pixels under a scaled painter, the rest in view
// units.
void CanvasView::paintEvent(QPaintEvent*)
{
    if (!m_editor || !m_editor->document())
        return;
    const Sheet& sheet = m_editor->document()->sheet();
    const Picture& picture = sheet.picture;
    const CanvasTransform t = m_editor->transform(size());
    const double s = t.scale;
    const QRectF frame(t.originX, t.originY, s * picture.image.width(), s * picture.image.height());

    QPainter p(this);
    p.setClipRect(rect());
    p.setRenderHint(QPainter::Antialiasing, true);
    // A thin border and a soft shadow round the picture.
    for (int i = 4; i >= 1; --i)
        p.fillRect(frame.adjusted(-i * 2, -i * 2 + 2, i * 2, i * 2 + 2), QColor(0, 0, 0, 12));
    const double bw = ToolKit::Frost::borderWidth();
    p.fillRect(frame.adjusted(-bw, -bw, bw, bw), ToolKit::Frost::border());
    // Squares of 9 view units show through where the picture is transparent. They start at the
    // picture's corner, so they travel with it when scrolled but do not grow with the zoom.
    if (!picture.opaque) {
        p.save();
        p.setClipRect(frame);
        p.fillRect(frame, Qt::white);
        const QColor grey = QColor::fromRgbF(0.86f, 0.86f, 0.86f);
        // Counting up to and including the last index covers a part square at the edge, which the
        // clip trims: a width of 100 gives columns 0 to 11, the last starting at 99.
        for (int row = 0; row <= int(frame.height() / 9); ++row)
            for (int col = 0; col <= int(frame.width() / 9); ++col)
                if ((row + col) % 2)
                    p.fillRect(QRectF(frame.left() + col * 9, frame.top() + row * 9, 9, 9), grey);
        p.restore();
    }

    p.save();
    p.translate(t.originX, t.originY);
    p.scale(s, s);
    // From three device pixels for each picture pixel, smoothing is turned off so that single
    // pixels show as sharp squares. A scale of 1.5 on a 2× screen just reaches it.
    const bool hardPixels = s * devicePixelRatioF() >= 3;
    p.setRenderHint(QPainter::SmoothPixmapTransform, !hardPixels);
    // Marks may reach past the picture's edge; this clip keeps them off the well around it.
    p.setClipRect(QRectF(0, 0, picture.image.width(), picture.image.height()));
    p.drawImage(QPointF(0, 0), picture.image);
    const auto& editing = m_editor->editing();
    for (const Mark& mark : sheet.marks) {
        // A mark being edited is shown by the text box and its plate, and drawing it here too
        // would double its words.
        if (editing && editing->id == mark.id)
            continue;
        const int step = sheet.stepNumber(mark.id).value_or(0);
        mark.draw(p, step, picture, *m_editor->patches(), picture.unit, DrawTarget::screen);
        // Its words as they land on the canvas, clipped to the picture, which
        // pans under the canvas's edges when zoomed in. Scaled, the words keep
        // the advances of their own size, which the box was made for: measured
        // at the scaled size they may come out a hair wider, so the box is
        // taken as wide as either.
        for (Platform::PaintedText text : mark.texts(step, logicalDpiY())) {
            text.rect = QRectF(t.toView(text.rect.topLeft()), t.toView(text.rect.bottomRight()));
            text.font.setPointSizeF(text.font.pointSizeF() * s);
            text.rect.setWidth(std::max(text.rect.width(), QFontMetricsF(text.font).horizontalAdvance(text.text)));
            text.area = frame;
            text.scrolls = true;
            Platform::TextReport::add(*this, text);
        }
    }
    // Drops the scaling and the clip: overlays are placed in view units, and handles may stick out
    // past the picture.
    p.restore();
    drawOverlays(p);
}

// Draws one overlay at most, in this order: the frame of a text being edited, the crop, the
// selection. It must be called with a document open, as paintEvent has checked, since it does not
// test for one.
void CanvasView::drawOverlays(QPainter& p)
{
    const CanvasTransform t = m_editor->transform(size());
    const double s = t.scale;
    const auto toView = [&](const QRectF& r) {
        return QRectF(t.toView(r.topLeft()), t.toView(QPointF(r.right(), r.bottom())));
    };
    p.setRenderHint(QPainter::Antialiasing, true);
    if (const auto& e = m_editor->editing()) {
        const TextLayout layout(e->text, e->fontSize);
        // The margin is in picture pixels and grows with the text: a font size of 20 gives 6.4,
        // rounded to 6.
        const double margin = std::round(e->fontSize * 0.32);
        const QRectF v = toView(QRectF(e->origin, layout.size()).adjusted(-margin, -margin, margin, margin));
        if (e->style.backing) {
            // A corner radius above half a side would not fit, so the smallest wins. Font size 20
            // at a scale of 0.5 asks for 2.8.
            const double radius = std::max(0.0, std::min({v.height() / 2, v.width() / 2, s * e->fontSize * 0.28}));
            QPainterPath plate;
            plate.addRoundedRect(v, radius, radius);
            p.fillPath(plate, MarkColors::color(MarkColors::contrast(e->style.color)));
        }
        drawOutline(p, v.adjusted(-2, -2, 2, 2), true);
        return;
    }
    const auto& document = m_editor->document();
    if (m_editor->tool() == EditorTool::crop && m_editor->cropRect()) {
        const QSize size = document->sheet().picture.pixelSize();
        const QRectF frame = toView(QRectF(0, 0, size.width(), size.height()));
        const QRectF crop = toView(*m_editor->cropRect());
        QPainterPath outside;
        // With the odd-even rule the crop, lying inside the frame, counts twice and stays clear,
        // so only the part to be cut away is darkened.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(frame);
        outside.addRect(crop);
        p.fillPath(outside, QColor(0, 0, 0, 140));
        p.setPen(QPen(ToolKit::Frost::accent(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(crop);
        for (Handle h : Handles::boxHandles())
            drawHandle(p, Handles::point(h, crop));
        if (const auto badge = cropBadge()) {
            p.setFont(ToolKit::Frost::font(ToolKit::FrostText::caption, QFont::DemiBold));
            p.setPen(QPen(ToolKit::Frost::borderStrong(), ToolKit::Frost::borderWidth()));
            p.setBrush(ToolKit::Frost::surface());
            p.drawRoundedRect(badge->rect, 11, 11);
            p.setPen(ToolKit::Frost::text());
            Platform::TextReport::add(*this, {.rect = badge->rect, .text = badge->text, .font = p.font(), .alignment = Qt::AlignCenter});
            p.drawText(badge->rect, Qt::AlignCenter, badge->text);
        }
        return;
    }
    if (const auto mark = m_editor->selectedMark()) {
        // Straight marks get their handles without a box round them.
        if (!MarkKinds::isStraight(mark->kind))
            drawOutline(p, toView(mark->bounds()).adjusted(-0.5, -0.5, 0.5, 0.5), true);
        // 35 view units are passed as picture pixels, so a scale of 0.5 gives 70. The handles are
        // drawn in view units and keep one size at any zoom.
        for (const auto& [h, at] : mark->handles(35 / std::max(s, 0.001)))
            drawHandle(p, t.toView(at));
    }
}

// Works out the label with the crop's size, or nothing when no crop is under way. The painter
// calls this for both text and place, so they cannot disagree with what is drawn.
std::optional<CanvasView::CropBadge> CanvasView::cropBadge() const
{
    if (!m_editor || !m_editor->document() || m_editor->tool() != EditorTool::crop || !m_editor->cropRect())
        return std::nullopt;
    const CanvasTransform t = m_editor->transform(size());
    const auto toView = [&](const QRectF& r) {
        return QRectF(t.toView(r.topLeft()), t.toView(QPointF(r.right(), r.bottom())));
    };
    const QRectF crop = toView(*m_editor->cropRect());
    // The badge is 22 high and stands 10 in from the edges, so a small crop goes without one.
    if (crop.width() <= 110 || crop.height() <= 44)
        return std::nullopt;
    CropBadge badge;
    // The size is in picture pixels with the fraction cut off, so a width of 399.7 reads 399.
    badge.text = QStringLiteral("%1 × %2").arg(qint64(m_editor->cropRect()->width())).arg(qint64(m_editor->cropRect()->height()));
    const QFontMetricsF metrics(ToolKit::Frost::font(ToolKit::FrostText::caption, QFont::DemiBold));
    const QSizeF size(metrics.horizontalAdvance(badge.text) + 16, 22);
    // Its place is the crop's top left corner; when a mark lies there, the
    // first other corner that leaves every mark in sight.
    const Sheet& sheet = m_editor->document()->sheet();
    // Marks are compared in view units, as the badge keeps its size on screen while they grow and
    // shrink with the zoom.
    QList<QRectF> marks;
    for (const Mark& mark : sheet.marks)
        marks.append(toView(mark.paintBounds(sheet.picture.unit)));
    // For a crop from (20, 20) to (420, 320) and a badge of 80 × 22, x is 30 or 330 and y is 30 or
    // 288.
    const QPointF corners[] = {
        {crop.left() + 10, crop.top() + 10},
        {crop.right() - 10 - size.width(), crop.top() + 10},
        {crop.left() + 10, crop.bottom() - 10 - size.height()},
        {crop.right() - 10 - size.width(), crop.bottom() - 10 - size.height()},
    };
    // Stays in force when marks cover all four corners.
    badge.rect = QRectF(corners[0], size);
    for (const QPointF& corner : corners) {
        const QRectF place(corner, size);
        if (std::none_of(marks.begin(), marks.end(), [&](const QRectF& mark) { return mark.intersects(place); })) {
            badge.rect = place;
            break;
        }
    }
    return badge;
}

// Common path of single and double clicks. The position is kept so that a change of Shift can
// replay it before the mouse has moved.
void CanvasView::press(const QPointF& at, Qt::KeyboardModifiers modifiers, int clicks)
{
    if (!m_editor || !m_editor->document())
        return;
    m_lastDrag = at;
    m_editor->press(input(at, modifiers & Qt::ShiftModifier, clicks));
    // The press may have begun or ended a text edit, so the box is matched before focus is
    // decided.
    syncTextBox();
    // While a text is edited the box holds the focus; taking it here would send the typing
    // elsewhere.
    if (!m_editor->editing())
        setFocus(Qt::MouseFocusReason);
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    press(event->position(), event->modifiers(), 1);
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // Qt has already delivered the first click as an ordinary press and release, so the editor
    // sees a count of 1 and then this 2.
    press(event->position(), event->modifiers(), 2);
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_editor)
        return;
    // During a drag the position goes to the editor and the cursor stays as it is.
    if (event->buttons() & Qt::LeftButton) {
        m_lastDrag = event->position();
        m_editor->drag(input(event->position(), event->modifiers() & Qt::ShiftModifier, 1));
        return;
    }
    updateCursor(event->position());
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_editor || event->button() != Qt::LeftButton)
        return;
    // Forgotten before the release is passed on, so a later Shift has no position left to replay.
    m_lastDrag.reset();
    m_editor->release(input(event->position(), event->modifiers() & Qt::ShiftModifier, 1));
    updateCursor(event->position());
}

// Repeats the last drag position with a new Shift state, since pressing or letting go of Shift
// brings no mouse move. Does nothing unless the editor has a drag under way.
void CanvasView::reshape(bool shift)
{
    if (m_editor && m_lastDrag && m_editor->drag())
        m_editor->drag(input(*m_lastDrag, shift, 1));
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        reshape(true);
    QWidget::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        reshape(false);
    QWidget::keyReleaseEvent(event);
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    if (!m_editor || !m_editor->document())
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel zooms about the pointer where touchpad pinches do not arrive.
        const double steps = event->angleDelta().y() / 120.0;
        // One wheel notch is 120, so three notches zoom by 1.1³ = 1.331 and one notch back by
        // about 0.909.
        m_editor->zoomTo(m_editor->scale(m_editor->viewport()) * std::pow(1.1, steps), event->position());
        return;
    }
    QPointF delta = event->pixelDelta();
    // Devices that report no pixels give notches instead, and one notch scrolls by 12.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * 12;
    m_editor->scroll(delta.x(), delta.y());
    // The picture has moved under a still pointer, so a drag under way must take up the new
    // picture point there.
    reshape(event->modifiers() & Qt::ShiftModifier);
}

bool CanvasView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_editor) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change and not a factor: 0.05 multiplies the scale by 1.05.
            m_editor->zoomTo((gesture->value() + 1) * m_editor->scale(m_editor->viewport()), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

// Uses the same reach as a press, so the cursor promises what a click there would get. While a
// text is edited it is left alone.
void CanvasView::updateCursor(const QPointF& at)
{
    if (!m_editor || !m_editor->document() || m_editor->editing())
        return;
    const PointerInput in = input(at, false, 1);
    setCursor(cursorFor(m_editor->cursor(in.point, in.reach)));
}

// Builds the menu without showing it; the caller shows and disposes of it. With no document the
// result is null. On a mark it offers that mark's actions, elsewhere those for the whole picture.
QMenu* CanvasView::makeContextMenu(const QPoint& at)
{
    if (!m_editor || !m_editor->document())
        return nullptr;
    const PointerInput in = input(at, false, 1);
    const Sheet& sheet = m_editor->document()->sheet();
    const double unit = sheet.picture.unit;
    auto* menu = new QMenu(this);
    // The menu's actions can run after the editor is gone, so each one holds a guarded pointer and
    // tests it.
    QPointer<Editor> editor = m_editor;
    // Marks are painted in list order, so walking backwards finds the topmost one first.
    for (auto it = sheet.marks.rbegin(); it != sheet.marks.rend(); ++it) {
        if (!it->hits(in.point, unit, in.reach))
            continue;
        // The actions work on the selection, so the mark under the pointer must be selected before
        // canArrange is asked.
        m_editor->select(it->id);
        menu->addAction(QStringLiteral("Duplicate"), this, [editor] {
            if (editor)
                editor->duplicateSelection();
        });
        menu->addAction(QStringLiteral("Delete"), this, [editor] {
            if (editor)
                editor->deleteSelection();
        });
        menu->addSeparator();
        QAction* forward = menu->addAction(QStringLiteral("Bring Forward"), this, [editor] {
            if (editor)
                editor->arrange(Arrangement::forward);
        });
        forward->setEnabled(m_editor->canArrange(Arrangement::forward));
        QAction* backward = menu->addAction(QStringLiteral("Send Backward"), this, [editor] {
            if (editor)
                editor->arrange(Arrangement::backward);
        });
        backward->setEnabled(m_editor->canArrange(Arrangement::backward));
        return menu;
    }
    Platform::Clipboard* clipboard = m_clipboard;
    menu->addAction(QStringLiteral("Copy Picture"), this, [editor, clipboard] {
        if (editor)
            editor->copy(*clipboard);
    });
    menu->addAction(QStringLiteral("Save…"), this, [editor] {
        if (editor)
            editor->saveAs();
    });
    return menu;
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = makeContextMenu(event->pos())) {
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

// Makes, updates or removes the text box so that it matches the editor's current edit. The flag
// stops a nested call and keeps text set here from being written back to the editor as if it had
// been typed.
void CanvasView::syncTextBox()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const auto& e = m_editor ? m_editor->editing() : std::nullopt;
    if (e && m_editor->document()) {
        if (!m_textBox) {
            m_textBox = new TypingBox(this);
            m_textBox->viewport()->setAutoFillBackground(false);
            m_textBox->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
            m_textBox->installEventFilter(this);
            m_textBox->setAccessibleName(QStringLiteral("Text"));
            connect(m_textBox, &QPlainTextEdit::textChanged, this, [this] {
                // Typing goes to the editor through here; text put in by syncTextBox itself is let
                // pass.
                if (m_editor && !m_syncing)
                    m_editor->setEditingText(m_textBox->toPlainText());
            });
            m_textBox->show();
        }
        const CanvasTransform t = m_editor->transform(size());
        const double s = t.scale;
        // The font follows the zoom but does not go below 1, as a size of zero or less is no valid
        // font size.
        const QFont font = TextLayout::font(std::max(e->fontSize * s, 1.0), QFont::DemiBold, logicalDpiY());
        if (m_textBox->font() != font)
            m_textBox->setFont(font);
        QPalette palette = m_textBox->palette();
        palette.setColor(QPalette::Text, MarkColors::color(e->style.color));
        palette.setColor(QPalette::Base, Qt::transparent);
        m_textBox->setPalette(palette);
        // Typed text comes back equal and is left alone; setting it again would throw the caret to
        // another place at each key.
        if (m_textBox->toPlainText() != e->text) {
            m_textBox->setPlainText(e->text);
            m_textBox->moveCursor(QTextCursor::End);
        }
        const TextLayout layout(e->text, e->fontSize);
        const QPointF at = t.toView(e->origin);
        // The box fits all of its lines (the edit's own line spacing can be a
        // pixel more than the layout's), so it never scrolls: the first line
        // stays in view however many are typed.
        const double lineSlack = std::max(0.0, QFontMetricsF(font).lineSpacing() - s * layout.lineHeight());
        // If the edit's line spacing is 25 and the layout's 24, three lines get 3 units more in
        // height. toAlignedRect rounds outwards, so the box does not lose a fraction.
        m_textBox->setGeometry(QRectF(at.x(), at.y(), s * layout.size().width() + 6,
                                      s * layout.size().height() + lineSlack * layout.lines().size() + 2)
                                   .toAlignedRect());
        m_textBox->verticalScrollBar()->setValue(0);
        if (!m_textBox->hasFocus())
            m_textBox->setFocus(Qt::OtherFocusReason);
    } else if (m_textBox) {
        // Asked before hiding, because a hidden widget loses the focus.
        const bool hadFocus = m_textBox->hasFocus();
        m_textBox->removeEventFilter(this);
        // Deletion waits for the event loop, since this can run inside the box's own key event, by
        // way of eventFilter and commitText.
        m_textBox->deleteLater();
        m_textBox->hide();
        m_textBox = nullptr;
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    m_syncing = false;
}

// Sees the text box's keys before the box does. Enter with Shift or Alt adds a line; plain Enter,
// Tab and Escape all finish the edit and keep its text.
bool CanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textBox && event->type() == QEvent::KeyPress && m_editor) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool newline = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (newline && (key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
            m_textBox->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (newline || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape) {
            // The latest text is handed over before the commit. Afterwards the box may already be
            // gone, so it is not touched again.
            m_editor->setEditingText(m_textBox->toPlainText());
            m_editor->commitText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Inkwen
