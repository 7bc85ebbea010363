/*
 * Lays out the tool toggles, a "More tools" button, and undo and redo in one row, and keeps as
 * many tools in the row as its width allows. m_order holds the tools in strip order and m_shown
 * splits it: tools before that index sit in the row, the rest go into the menu. A resize runs
 * fit(), which moves the split using widthFor(). Clicks only tell the editor what to do; what the
 * buttons show is read back from the editor in refresh(), which also runs on Editor::changed.
 */
#include "Inkwen/Views/ToolStrip.h"

#include "Inkwen/Editor/Editor.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Rows/FrostStack.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Keys/KeyText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScreen>

#include <algorithm>

namespace Inkwen {
namespace {

// widthFor() adds up the row from these same numbers, so a padding or spacing changed in the
// layout alone would make fit() misjudge what fits.
constexpr int cardPadding = 10;
constexpr int itemSpacing = 4;
constexpr int leastFlexibleSpace = 8;

} // namespace

QString ToolStrip::helpText(EditorTool tool)
{
    return EditorTools::label(tool) + QStringLiteral(": ") + EditorTools::help(tool) + QStringLiteral(" (") +
           EditorTools::key(tool) + u')';
}

ToolStrip::ToolStrip(Editor* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new ToolKit::FrostCard(cardPadding, ToolKit::Frost::cardRadius(), this);
    outer->addWidget(m_card);
    auto* row = new QHBoxLayout;
    row->setSpacing(itemSpacing);
    m_card->contentLayout()->addLayout(row);
    bool first = true;
    for (const auto& group : EditorTools::groups()) {
        if (!first) {
            auto* divider = new QFrame;
            // The extra 8 makes room for the 4px margin on either side of the line, set in the
            // style sheet below.
            divider->setFixedSize(int(ToolKit::Frost::borderWidth()) + 8, 18);
            divider->setStyleSheet(QStringLiteral("border-left: %1px solid %2; margin-left: 4px; margin-right: 4px;")
                                       .arg(ToolKit::Frost::borderWidth())
                                       .arg(ToolKit::Frost::border().name(QColor::HexArgb)));
            row->addWidget(divider);
            m_dividers.insert(group.first(), divider);
        }
        first = false;
        for (EditorTool tool : group) {
            auto* toggle = new ToolKit::FrostIconToggle(EditorTools::symbol(tool), helpText(tool), false);
            toggle->setAccessibleName(EditorTools::label(tool));
            // The toggled value is ignored: refresh() sets the toggle from the editor's tool, so
            // clicking the tool already in use leaves it lit.
            connect(toggle, &ToolKit::FrostIconToggle::toggled, this, [this, tool](bool) {
                if (m_editor)
                    m_editor->pick(tool);
                refresh();
            });
            m_toggles.insert(tool, toggle);
            m_order.append(tool);
            row->addWidget(toggle);
        }
    }
    // Must be set before the refresh() at the end, which reads overflow(). Starting with all tools
    // matches the toggles' initial state, so fit() may return early when nothing has to hide.
    m_shown = m_order.size();
    m_more = new ToolKit::FrostIconToggle(QStringLiteral("ellipsis"), QStringLiteral("More tools"), false);
    m_more->setAccessibleName(QStringLiteral("More tools"));
    m_more->hide();
    // A click must not leave this button lit by itself, so refresh() first puts it back to whether
    // the current tool is in the menu.
    connect(m_more, &ToolKit::FrostIconToggle::toggled, this, [this](bool) {
        refresh();
        openMore();
    });
    row->addWidget(m_more);
    ToolKit::FrostStack::addFlexibleSpace(row, leastFlexibleSpace);
    m_undo = new ToolKit::FrostIconButton(QStringLiteral("arrow.uturn.backward"),
                                          ToolKit::KeyText::help(QStringLiteral("Undo"), QStringLiteral("⌘Z")));
    m_redo = new ToolKit::FrostIconButton(QStringLiteral("arrow.uturn.forward"),
                                          ToolKit::KeyText::help(QStringLiteral("Redo"), QStringLiteral("⇧⌘Z")));
    connect(m_undo, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->undo();
    });
    connect(m_redo, &ToolKit::FrostIconButton::clicked, this, [this] {
        if (m_editor)
            m_editor->redo();
    });
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    if (m_editor)
        connect(m_editor, &Editor::changed, this, &ToolStrip::refresh);
    refresh();
}

QList<EditorTool> ToolStrip::overflow() const { return m_order.mid(m_shown); }

// Works from size hints, so hidden tools can be measured too. Expects shown between 1 and the
// number of tools. If the first two tools share a group and others overflow, there are 6 items
// (two toggles, More, the space, undo, redo): their widths plus 5 gaps of 4 and 2 * 10 of padding,
// so 40 on top of the widths.
int ToolStrip::widthFor(qsizetype shown) const
{
    int width = 0;
    int items = 0;
    const auto add = [&](int w) {
        width += w;
        ++items;
    };
    for (qsizetype i = 0; i < shown; ++i) {
        if (const QFrame* divider = m_dividers.value(m_order.at(i)))
            add(divider->sizeHint().width());
        add(m_toggles.value(m_order.at(i))->sizeHint().width());
    }
    if (shown < m_order.size())
        add(m_more->sizeHint().width());
    add(leastFlexibleSpace);
    add(m_undo->sizeHint().width());
    add(m_redo->sizeHint().width());
    return 2 * cardPadding + width + itemSpacing * (items - 1);
}

// Asks for the width of the full set even while some tools are in the menu, so a layout with room
// to give lets them return.
QSize ToolStrip::sizeHint() const
{
    return {widthFor(m_order.size()), QWidget::sizeHint().height()};
}

QSize ToolStrip::minimumSizeHint() const
{
    // The first tool always shows; the others can go into the menu.
    return {widthFor(1), QWidget::minimumSizeHint().height()};
}

void ToolStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit(width());
}

void ToolStrip::fit(int width)
{
    // Counts down from the full set on each resize, so a wider row gets its tools back. The first
    // count that fits is the largest one, and one tool stays even if that is still too wide.
    qsizetype shown = m_order.size();
    while (shown > 1 && widthFor(shown) > width)
        --shown;
    if (shown == m_shown)
        return;
    m_shown = shown;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const EditorTool tool = m_order.at(i);
        m_toggles.value(tool)->setVisible(i < shown);
        if (QFrame* divider = m_dividers.value(tool))
            divider->setVisible(i < shown);
    }
    m_more->setVisible(shown < m_order.size());
    // The set in the menu has changed, so whether the More button is lit may have changed with it.
    refresh();
    // Placed at once, so the row is never drawn with the old set squeezed in.
    m_card->layout()->activate();
}

void ToolStrip::openMore()
{
    // One menu at a time; the QPointer turns null once the popover is destroyed, which lets the
    // next one open.
    if (m_menu || overflow().isEmpty())
        return;
    QList<ToolKit::FrostOption> options;
    for (EditorTool tool : overflow())
        options.append(ToolKit::FrostOption(EditorTools::rawValue(tool), EditorTools::label(tool), EditorTools::symbol(tool)));
    const QVariant current = m_editor ? QVariant(EditorTools::rawValue(m_editor->tool())) : QVariant();
    m_menu = new ToolKit::FrostMenuPopover(options, current, m_more);
    connect(m_menu, &ToolKit::FrostMenuPopover::picked, this, [this](const QVariant& value) {
        if (const auto tool = EditorTools::fromRawValue(value.toString()); tool && m_editor)
            m_editor->pick(*tool);
        refresh();
    });
    // Below the button, kept on the screen.
    const QPoint below = m_more->mapToGlobal(QPoint(m_more->width() / 2, m_more->height() + 4));
    QPoint at(below.x() - m_menu->width() / 2, below.y());
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // Only x is kept on the screen. With a screen from 0 to 1919 and a menu 200 wide, an x of
        // 1800 becomes 1719. The max() covers a menu wider than the screen, as std::clamp needs
        // its upper bound not to be below the lower.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_menu->width())));
    }
    m_menu->move(at);
    m_menu->show();
}

// With no editor or no document everything is disabled. `open` also implies a live editor, which
// is why undo and redo can use it unchecked after the &&.
void ToolStrip::refresh()
{
    const bool open = m_editor && m_editor->document();
    for (auto it = m_toggles.begin(); it != m_toggles.end(); ++it) {
        it.value()->setOn(m_editor && m_editor->tool() == it.key());
        it.value()->setEnabled(open);
    }
    // The menu's button is lit while the chosen tool is one of its own.
    m_more->setOn(m_editor && overflow().contains(m_editor->tool()));
    m_more->setEnabled(open);
    m_undo->setEnabled(open && m_editor->canUndo());
    m_redo->setEnabled(open && m_editor->canRedo());
}

} // namespace Inkwen
