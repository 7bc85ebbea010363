/*
 * Builds two pages, the canvas with its zoom bar and the empty invitation, and shows one or the
 * other depending on whether the editor has a document. The zoom buttons only call the editor;
 * labels and enabled states are set in refresh, which runs on the editor's changed signal and on
 * resizing and rereads everything it shows. The notice and the drop ring fade through one
 * animator, whose frames set the notice's opacity and repaint the pane.
 */
#include "Inkwen/Views/CanvasPane.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Views/CanvasView.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Motion/Curve.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Messages/FrostNoticePill.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Keys/KeyText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Inkwen {

using ToolKit::Frost;

CanvasPane::CanvasPane(Editor* editor, Platform::Clipboard* clipboard, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    m_stack = new QStackedLayout(this);
    // One pixel is left free all round because the pane paints its own border there, and a page
    // reaching the edge would cover it.
    m_stack->setContentsMargins(1, 1, 1, 1);

    m_documentView = new QWidget;
    auto* column = new QVBoxLayout(m_documentView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_canvas = new CanvasView(editor, clipboard);
    column->addWidget(m_canvas, 1);
    column->addWidget(new ToolKit::FrostDivider);
    m_bar = new QWidget;
    m_bar->setFixedHeight(48);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(barMargin, 0, barMargin, 0);
    row->setSpacing(barSpacing);
    m_size = new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, Frost::Token::secondary);
    // Digits of equal width keep the text from shifting as the numbers change.
    m_size->setMonospacedDigits(true);
    row->addWidget(m_size);
    ToolKit::FrostStack::addFlexibleSpace(row, barSpacing);
    m_zoomOut = new ToolKit::FrostIconButton(QStringLiteral("minus"), ToolKit::KeyText::help(QStringLiteral("Zoom out"), QStringLiteral("⌘−")));
    m_zoom = new ToolKit::FrostLabel(QString(), ToolKit::FrostText::label, Frost::Token::text);
    // A fixed width keeps the buttons on either side in place when the text goes from 92% to 100%.
    m_zoom->setFixedWidth(46);
    m_zoom->setAlignment(Qt::AlignCenter);
    m_zoomIn = new ToolKit::FrostIconButton(QStringLiteral("plus"), ToolKit::KeyText::help(QStringLiteral("Zoom in"), QStringLiteral("⌘+")));
    auto* fit = new ToolKit::FrostButton(QStringLiteral("Fit"), ToolKit::FrostButtonStyle::frostSmall());
    fit->setToolTip(ToolKit::KeyText::help(QStringLiteral("Show the whole picture"), QStringLiteral("⌘9")));
    auto* actual = new ToolKit::FrostButton(QStringLiteral("100%"), ToolKit::FrostButtonStyle::frostSmall());
    actual->setToolTip(ToolKit::KeyText::help(QStringLiteral("Actual size"), QStringLiteral("⌘0")));
    // Listed from left to right. zoomControlsWidth adds up this same list, so a control put in the
    // row without being listed here would be missing from the pane's minimum width.
    m_zoomControls = {m_zoomOut, m_zoom, m_zoomIn, fit, actual};
    for (QWidget* w : m_zoomControls)
        row->addWidget(w);
    column->addWidget(m_bar);
    // The editor is held by a QPointer, which becomes null when the editor is destroyed, so each
    // handler tests it before the call.
    connect(m_zoomOut, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->zoomTo(CanvasPlacement::zoomStepBelow(m_editor->scale(m_editor->viewport())));
    });
    connect(m_zoomIn, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->zoomTo(CanvasPlacement::zoomStepAbove(m_editor->scale(m_editor->viewport())));
    });
    connect(fit, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_editor)
            m_editor->zoomToFit();
    });
    connect(actual, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_editor)
            m_editor->zoomTo(1);
    });

    m_emptyState = makeEmptyState(clipboard ? clipboard : &Platform::Clipboard::system());
    m_stack->addWidget(m_documentView);
    m_stack->addWidget(m_emptyState);

    m_notice = new ToolKit::FrostNoticePill(this);
    m_notice->hide();
    // Both start out of sight, so their first change fades rather than jumps.
    m_motion.jump(noticeKey, 0);
    m_motion.jump(ringKey, 0);
    // The ring is painted by the pane itself and needs a repaint on each frame, while the notice
    // is a child widget and gets its opacity set.
    connect(&m_motion, &Platform::Animator::frame, this, [this] {
        showNoticeOpacity();
        update();
    });

    if (m_editor)
        connect(m_editor, &Editor::changed, this, &CanvasPane::refresh);
    // Has to come last: refresh touches the notice, the drop zone and the shortcut row, which must
    // all exist by then.
    refresh();
}

QWidget* CanvasPane::makeEmptyState(Platform::Clipboard* clipboard)
{
    auto* actions = new QWidget;
    auto* column = new QVBoxLayout(actions);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignHCenter);
    auto* paste = new QHBoxLayout;
    paste->setSpacing(6);
    paste->addStretch(1);
    paste->addWidget(new ToolKit::FrostLabel(QStringLiteral("or paste one with"), ToolKit::FrostText::detail, Frost::Token::secondary));
    paste->addWidget(new ToolKit::FrostKey(ToolKit::KeyText::fromGlyphs(QStringLiteral("⌘V"))));
    paste->addStretch(1);
    column->addLayout(paste);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* openFile = new ToolKit::FrostButton(QStringLiteral("Open a File…"));
    auto* fromClipboard = new ToolKit::FrostButton(QStringLiteral("Paste from Clipboard"));
    buttons->addStretch(1);
    buttons->addWidget(openFile);
    buttons->addWidget(fromClipboard);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(openFile, &ToolKit::FrostButton::clicked, this, [this] {
        if (m_editor)
            m_editor->chooseFile();
    });
    // The handler keeps the plain clipboard pointer, so the clipboard must outlive this pane.
    connect(fromClipboard, &ToolKit::FrostButton::clicked, this, [this, clipboard] {
        if (m_editor)
            m_editor->open(LoadedPicture::fromClipboard(*clipboard), QStringLiteral("There's no picture on the clipboard."));
    });
    // The row is a widget of its own so that refresh can hide the key and its words together.
    m_shortcutRow = new QWidget;
    auto* shortcut = new QHBoxLayout(m_shortcutRow);
    shortcut->setContentsMargins(0, 0, 0, 0);
    shortcut->setSpacing(6);
    shortcut->addStretch(1);
    // Without a shortcut the key is built from an empty string, and refresh keeps the row hidden.
    shortcut->addWidget(new ToolKit::FrostKey(ToolKit::KeyText::fromGlyphs(InkwenTool::info().shortcut.value_or(QString()))),
                        0, Qt::AlignVCenter);
    // Beside a long key name the words go on to a second line rather than being cut.
    auto* opens = new ToolKit::FrostLabel(QStringLiteral("opens the clipboard's picture from any app"),
                                          ToolKit::FrostText::detail, Frost::Token::secondary);
    opens->setMaximumLines(0);
    shortcut->addWidget(opens, 0, Qt::AlignVCenter);
    shortcut->addStretch(1);
    column->addWidget(m_shortcutRow);

    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->addStretch(1);
    m_dropZone = new ToolKit::FrostDropZone(QStringLiteral("photo.badge.plus"), QStringLiteral("Drop a screenshot here"),
                                            QStringLiteral("Point at things, number the steps, hide what is private"),
                                            false, actions);
    centre->addWidget(m_dropZone, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    return holder;
}

// The narrowest the zoom bar can be without the picture's size: margins and least space give 2 ×
// 12 + 8 = 32, and each control adds 8 plus its hint. Five controls with hints of 200 in all need
// 32 + 40 + 200 = 272.
int CanvasPane::zoomControlsWidth() const
{
    int width = 2 * barMargin + barSpacing;  // the margins and the least flexible space
    for (const QWidget* w : m_zoomControls)
        width += barSpacing + w->sizeHint().width();
    return width;
}

void CanvasPane::fitZoomBar()
{
    // The picture's size shows whole or not at all: in a narrow pane the
    // zoom controls keep their room.
    const int room = width() - m_stack->contentsMargins().left() - m_stack->contentsMargins().right();
    // With 272 for the controls and a size text of 120, the bar needs 272 + 8 + 120 = 400; at 399
    // the text is hidden.
    const bool fits = zoomControlsWidth() + barSpacing + m_size->sizeHint().width() <= room;
    // isHidden tells the label's own flag. isVisible would also be false while the pane itself is
    // not on screen, and the comparison would go wrong.
    if (fits == !m_size->isHidden())
        return;
    m_size->setVisible(fits);
    // Lays the bar out at once, so the controls do not wait for a later layout pass to take their
    // new places.
    m_bar->layout()->activate();
}

// The zoom controls and the layout's margins set a floor under the usual hint, so a parent that
// respects it leaves them room: 272 for the controls gives at least 274.
QSize CanvasPane::minimumSizeHint() const
{
    const QSize least = QWidget::minimumSizeHint();
    const QMargins margins = m_stack->contentsMargins();
    return {std::max(least.width(), zoomControlsWidth() + margins.left() + margins.right()), least.height()};
}

QString CanvasPane::zoomText() const { return m_zoom->text(); }
QString CanvasPane::sizeText() const { return m_size->text(); }
bool CanvasPane::showsSize() const { return !m_size->isHidden(); }
bool CanvasPane::showsShortcutRow() const { return !m_shortcutRow->isHidden(); }
QString CanvasPane::noticeText() const
{
    // The plate keeps its words while it fades out, so the editor is asked whether a notice still
    // stands.
    return m_editor && m_editor->notice() ? m_notice->text() : QString();
}

// Safe to call at any time after construction, with or without an editor or a document. It sets
// each part from the present state and does not rely on what changed.
void CanvasPane::refresh()
{
    const bool open = m_editor && m_editor->document();
    m_stack->setCurrentWidget(open ? m_documentView : m_emptyState);
    if (open) {
        // The text must be set before fitZoomBar, which measures the label's hint.
        m_size->setText(m_editor->document()->sheet().picture.summary());
        fitZoomBar();
        m_zoom->setText(m_editor->zoomPercent());
        const double scale = m_editor->scale(m_editor->viewport());
        // The buttons go dead at the ends of the zoom range, 10% and 800%.
        m_zoomOut->setEnabled(scale > 0.1);
        m_zoomIn->setEnabled(scale < 8);
    }
    m_dropZone->setTargeted(m_editor && m_editor->dropTargeted());
    // Where no global shortcut can be had (taken, or this desktop offers none) the row is left out.
    m_shortcutRow->setVisible(m_editor && !m_editor->shortcutTaken() && InkwenTool::info().shortcut);
    // The conditional makes an optional of its own, and the reference keeps it alive to the end of
    // the method.
    const auto& notice = m_editor ? m_editor->notice() : std::nullopt;
    if (notice) {
        // A new notice replaces the words without the plate going away; a
        // notice going away keeps its words while it fades.
        m_notice->setText(*notice);
        m_notice->raise();
    }
    const QSize plate = m_notice->sizeHint();
    // A plate wider than the pane is cut to the pane's width. In a pane of 800 × 600, a plate of
    // 300 × 36 lands at x = 250 and y = 600 − 62 − 36 = 502, above the 48 pixel zoom bar.
    const int w = std::min(plate.width(), width());
    m_notice->setGeometry((width() - w) / 2, height() - 62 - plate.height(), w, plate.height());
    fade(noticeKey, notice ? 1 : 0, noticeSeconds);
    // The ring is for an open picture; on the empty page the drop zone itself shows that it is
    // targeted.
    fade(ringKey, m_editor && m_editor->dropTargeted() && open ? 1 : 0, ringSeconds);
    showNoticeOpacity();
    update();
}

void CanvasPane::fade(int key, double target, double seconds)
{
    // Compares targets, not present values: refresh runs often, and a fade already on its way to
    // the same end must not be started again.
    if (m_motion.target(key) == target)
        return;
    if (isVisible())
        m_motion.animate(key, target, Platform::Curve::ease(seconds));
    else
        m_motion.jump(key, target);
}

void CanvasPane::showNoticeOpacity()
{
    const double opacity = m_motion.value(noticeKey);
    m_notice->setOpacity(opacity);
    // A fully faded plate is hidden altogether, and so is one that has not yet been given any
    // words.
    m_notice->setVisible(opacity > 0 && !m_notice->text().isEmpty());
}

// The fit of the zoom bar and the place of the notice both depend on the pane's size.
void CanvasPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void CanvasPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = Frost::cardRadius();
    // Half a pixel inwards puts a one pixel line on whole pixels instead of smearing it over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Frost::border(), Frost::borderWidth()));
    p.setBrush(Frost::well());
    p.drawRoundedRect(box, r, r);
    if (const double ring = ringOpacity(); ring > 0) {
        const double w = Frost::design().selectedBorderWidth;
        p.setOpacity(ring);
        p.setPen(QPen(Frost::accent(), w));
        p.setBrush(Qt::NoBrush);
        // The stroke is centred on its path, so moving in by half its width keeps all of it inside
        // the pane: a width of 2 moves in by 1.
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), r, r);
    }
}

} // namespace Inkwen
