/*
 * Draws the shelf's plate and keeps the widgets on it in step with the store, the settings and the
 * state. Changes to items, thumbnails or settings are gathered into one sync(), which builds the
 * frame again if the edge has changed, then sets the badge and what is visible, and last matches
 * the item views to the store by id. Picks and the drop highlight skip that path and act at once.
 * Item views outlive a sync but not a new edge, and a view in the middle of a drag is kept hidden
 * until the drag ends.
 */
#include "Holdra/Views/ShelfView.h"

#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Holdra/Views/ItemHandle.h"
#include "Holdra/Views/ItemView.h"
#include "ToolKit/Design/Controls/FrostBadge.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Keys/KeyText.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace Holdra {
namespace {

using ToolKit::Frost;

QScrollArea* bareScroller(QWidget* content, bool vertical)
{
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setAttribute(Qt::WA_TranslucentBackground);
    // The plate shows through: nothing here paints a background of its own.
    QPalette clear = scroller->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        clear.setColor(role, Qt::transparent);
    for (QWidget* widget : {static_cast<QWidget*>(scroller), scroller->viewport(), content}) {
        widget->setPalette(clear);
        widget->setAutoFillBackground(false);
    }
    // QScrollArea takes ownership of the content and turns its auto fill on again, so it is the
    // transparent Window colour set above that keeps the content see-through.
    scroller->setWidget(content);
    Q_UNUSED(vertical);
    return scroller;
}

} // namespace

// The chevron points towards the edge the shelf sits on. The edge comes as a plain int, and a
// number outside the enum gets the right-pointing one.
QString ShelfView::chevron(int edge)
{
    switch (static_cast<Edge>(edge)) {
    case Edge::left:
        return QStringLiteral("chevron.left");
    case Edge::right:
        return QStringLiteral("chevron.right");
    case Edge::bottom:
        return QStringLiteral("chevron.down");
    }
    return QStringLiteral("chevron.right");
}

QStringList ShelfView::symbols()
{
    QStringList names{QStringLiteral("gearshape"),
                      QStringLiteral("tray.and.arrow.down"),
                      QStringLiteral("questionmark.folder"),
                      QStringLiteral("square.stack.3d.up.fill"),
                      QStringLiteral("xmark"),
                      QStringLiteral("sidebar.right"),
                      QStringLiteral("arrow.up.left.and.arrow.down.right"),
                      QStringLiteral("hand.draw.fill"),
                      QStringLiteral("tray.and.arrow.up.fill"),
                      QStringLiteral("keyboard"),
                      QStringLiteral("exclamationmark.triangle.fill"),
                      QStringLiteral("tray.full")};
    // These names are asked of the functions that choose them, so a changed symbol gets here by
    // itself. A new item kind must be added to the loop below, and a name written straight into a
    // control to the list above.
    for (const Edge edge : Edges::all())
        names << chevron(int(edge));
    for (const ItemKind kind : {ItemKind::file, ItemKind::folder, ItemKind::text, ItemKind::image, ItemKind::link})
        names << ItemView::symbol(kind);
    return names;
}

ShelfView::ShelfView(ShelfStore& store, Prefs& prefs, ShelfState& state, ShelfActions actions,
                     ToolKit::FrostContext context, QWidget* parent)
    : QWidget(parent), m_store(store), m_prefs(prefs), m_state(state), m_actions(std::move(actions)), m_context(context)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    const int pad = int(ScreenShape::band + ScreenShape::margin);
    layout->setContentsMargins(pad, pad, pad, pad);
    // Many changes arrive together (a drop changes the items, the thumbnails
    // and the picks): the content catches up once, on the next turn.
    auto later = [this] {
        // The first change sets the flag and sync() clears it, so three changes in one turn start
        // one timer. If sync() has run by another way before the timer fires, the flag is down and
        // the timer does nothing.
        if (m_syncDue)
            return;
        m_syncDue = true;
        QTimer::singleShot(0, this, [this] {
            if (m_syncDue)
                sync();
        });
    };
    connect(&store, &ShelfStore::itemsChanged, this, later);
    connect(&store.thumbnails(), &Thumbnails::versionChanged, this, later);
    connect(&prefs, &Prefs::changed, this, later);
    // Picks change only how items look: at once, and nothing is made again.
    connect(&state, &ShelfState::selectionChanged, this, [this] { syncSelection(); });
    // The outline starts at its end value without a fade, so a view made while a drag is over the
    // shelf is lit from its first paint.
    m_motion.jump(0, state.dropTargeted() ? 1 : 0);
    connect(&m_motion, &Platform::Animator::frame, this, qOverload<>(&QWidget::update));
    connect(&state, &ShelfState::dropTargetedChanged, this, [this] {
        if (m_dropZone)
            m_dropZone->setTargeted(m_state.dropTargeted());
        const double lit = m_state.dropTargeted() ? 1 : 0;
        // Only a visible view fades. A hidden one takes the end value at once, and so shows no
        // leftover fade when it next appears.
        if (isVisible())
            m_motion.animate(0, lit, Platform::Curve::ease(outlineSeconds));
        else
            m_motion.jump(0, lit);
        update();
    });
    // The first sync runs directly and not through the timer, so the frame and the item views
    // exist when the constructor returns.
    sync();
}

// The views come in the order of the list on screen. The stretch at its end has no widget and is
// passed over, and retired views are already out of the layout.
QList<ItemView*> ShelfView::itemViews() const
{
    QList<ItemView*> views;
    if (!m_list)
        return views;
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* view = qobject_cast<ItemView*>(m_list->itemAt(i)->widget()))
            views << view;
    return views;
}

ItemView* ShelfView::itemView(const QUuid& id) const { return m_views.value(id); }

// Null while the handle is switched off. isHidden() looks at the widget's own flag, so the answer
// also holds while the whole shelf is off screen, where isVisible() would be false.
DragAllHandle* ShelfView::dragAll() const { return m_dragAll && !m_dragAll->isHidden() ? m_dragAll : nullptr; }

ToolKit::FrostDropZone* ShelfView::dropZone() const { return m_dropZone && !m_dropZone->isHidden() ? m_dropZone : nullptr; }

void ShelfView::sync()
{
    m_syncDue = false;
    // A new edge makes the frame again: rows or tiles, and the hide chevron.
    if (!m_content || m_prefs.edge() != m_edge)
        build(m_prefs.edge());
    const bool empty = m_store.items().isEmpty();
    const qsizetype count = m_store.items().size();
    // The badge sits right after the title; it is made anew when the count changes.
    if (!m_badge || m_badge->text() != QString::number(count)) {
        delete m_badge;
        m_badge = nullptr;
        if (count > 0) {
            m_badge = new ToolKit::FrostBadge(QString::number(count), ToolKit::FrostTone::plain);
            m_badge->setAccessibleName(QString::number(count) + QStringLiteral(" on the shelf"));
            m_badgeSlot->insertWidget(1, m_badge, 0, m_column ? Qt::Alignment() : Qt::AlignLeft);
        }
    }
    if (m_footerGap) {
        // Only the column has this gap; it closes while the shelf is empty, because the footer
        // below it is hidden too. A spacer does not tell its layout that its size changed, hence
        // the invalidate().
        m_footerGap->changeSize(0, empty ? 0 : 10 - columnFade, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_content->layout()->invalidate();
    }
    // The drop zone and the list take the same place in the layout, and exactly one of them is
    // shown.
    m_dropZone->setVisible(empty);
    m_dropZone->setTargeted(m_state.dropTargeted());
    m_scroller->setVisible(!empty);
    m_actionsBox->setVisible(!empty);
    // The handle needs two items from presentIDs(), not from items(), so it can stay away although
    // the badge shows 2 or more.
    m_dragAll->setVisible(m_store.presentIDs().size() >= 2);
    syncItems();
    update();
}

// Makes all of the content anew for one edge: a column for left and right, a strip for bottom. It
// leaves the list empty and the visibility unset, so sync() has to go on after it.
void ShelfView::build(Edge edge)
{
    const bool column = edge != Edge::bottom;
    m_edge = edge;
    // The views of the old edge go, but never from under a press or a drag.
    for (ItemView* view : std::as_const(m_views))
        retire(view);
    m_views.clear();
    // Deleting the content takes the old list, buttons, badge and header with it. The views must
    // be retired before this, since retire() still uses the old list and moves a dragging view out
    // of the content to save it.
    delete m_content;
    m_column = column;
    m_badge = nullptr;
    m_content = new QWidget(this);

    m_dropZone = new ToolKit::FrostDropZone(QStringLiteral("tray.and.arrow.down"), QStringLiteral("Drop here"),
                                            QStringLiteral("Files, folders, images, text or links"),
                                            m_state.dropTargeted());
    m_dropZone->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* list = new QWidget;
    m_list = column ? static_cast<QBoxLayout*>(new QVBoxLayout(list)) : new QHBoxLayout(list);
    m_list->setSpacing(6);
    m_list->setContentsMargins(0, 0, column ? 0 : 8, column ? 6 : 0);
    // The stretch stays last, because syncItems() inserts views at places counted from 0. It takes
    // up the spare room, so a few items sit together at the start.
    m_list->addStretch(1);
    m_scroller = bareScroller(list, column);
    // The list fades into the plate it lies on.
    ToolKit::FrostScrollFade::install(m_scroller, column ? Qt::Vertical : Qt::Horizontal,
                                      column ? columnFade : stripFade, [](QPainter& painter, const QRectF& rect) {
                                          painter.fillRect(rect, Frost::ink());
                                          painter.fillRect(rect, Frost::surface());
                                      });
    m_scroller->viewport()->installEventFilter(this);
    // The old spacer went with the old layout. The strip makes no new one, and the null tells
    // sync() to leave the gap alone.
    m_footerGap = nullptr;

    m_dragAll = new DragAllHandle(m_actions.handle, !column);
    m_clear = new ToolKit::FrostButton(QStringLiteral("Clear"),
                                       column ? ToolKit::FrostButtonStyle::frostSmall()
                                              : ToolKit::FrostButtonStyle{ToolKit::FrostButtonStyle::Kind::glass, true, true});
    m_clear->setToolTip(QStringLiteral("Take everything off the shelf. Your files stay where they are."));
    connect(m_clear, &ToolKit::FrostButton::clicked, this, [clearAll = m_actions.clear] { clearAll(); });

    if (column) {
        auto* stack = new QVBoxLayout(m_content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(header(true));
        stack->addSpacing(10);
        stack->addWidget(m_dropZone, 1);
        stack->addWidget(m_scroller, 1);
        m_footerGap = new QSpacerItem(0, 10 - columnFade, QSizePolicy::Minimum, QSizePolicy::Fixed);
        stack->addItem(m_footerGap);
        m_actionsBox = new QWidget;
        m_actionsBox->setFixedHeight(28);
        auto* row = new QHBoxLayout(m_actionsBox);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(m_dragAll);
        row->addStretch(1);
        row->addWidget(m_clear);
        stack->addWidget(m_actionsBox);
    } else {
        auto* strip = new QHBoxLayout(m_content);
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(10);
        strip->addWidget(header(false));
        strip->addWidget(m_dropZone, 1);
        strip->addWidget(m_scroller, 1);
        m_actionsBox = new QWidget;
        m_actionsBox->setFixedWidth(98);
        auto* stack = new QVBoxLayout(m_actionsBox);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        stack->addStretch(1);
        stack->addWidget(m_dragAll);
        stack->addWidget(m_clear);
        strip->addWidget(m_actionsBox);
    }
    layout()->addWidget(m_content);
    m_content->show();
}

// Matches the views to the store's items by id. An item that stays keeps its view, and with it a
// press or drag under way; a new item gets a view, and a view whose item has gone is retired.
void ShelfView::syncItems()
{
    const ShelfSize size = m_prefs.size();
    const QSet<QUuid>& picked = m_state.selection().ids;
    const ItemView::Layout shape = m_column ? ItemView::Layout::row : ItemView::Layout::tile;
    QSet<QUuid> kept;
    int index = 0;
    for (const ShelfItem& item : m_store.items()) {
        kept.insert(item.id);
        const QImage thumbnail = m_store.thumbnails().image(item.id);
        ItemView* view = m_views.value(item.id);
        if (!view) {
            view = new ItemView(shape, item, size, picked.contains(item.id), thumbnail, m_actions);
            m_views.insert(item.id, view);
        } else {
            view->setItem(item);
            view->setSize(size);
            view->setSelected(picked.contains(item.id));
            view->setThumbnail(thumbnail);
        }
        // Before each step, the places below index already hold the right views. With A, B, C on
        // screen and C, A in the store, C moves to 0, giving C, A, B; A is then right at 1, and B
        // is retired below. A new view has index -1, so it is inserted here too.
        if (m_list->indexOf(view) != index) {
            m_list->removeWidget(view);
            m_list->insertWidget(index, view);
        }
        view->show();
        ++index;
    }
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        retire(it.value());
        it = m_views.erase(it);
    }
}

// Touches only views that exist. An item whose view is still to be made gets its picked look from
// syncItems().
void ShelfView::syncSelection()
{
    const QSet<QUuid>& picked = m_state.selection().ids;
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it)
        it.value()->setSelected(picked.contains(it.key()));
}

// Takes a view off the list and deletes it as soon as its handle is idle. The caller must also
// drop it from m_views, or the map would keep a pointer to a deleted view.
void ShelfView::retire(ItemView* view)
{
    if (m_list)
        m_list->removeWidget(view);
    ItemHandle* handle = view->handle();
    // A press that has not become a drag can be given up here, and the view then goes like an idle
    // one. A running drag is left to finish.
    if (handle->busy() && !handle->isDragging())
        handle->abandon();
    if (!handle->busy()) {
        view->hide();
        view->deleteLater();
        return;
    }
    // The drag's own loop runs below this call; the view stays, out of
    // sight, until the drag is over.
    view->setParent(this);
    view->hide();
    connect(handle, &ItemHandle::idle, view, &QObject::deleteLater);
}

bool ShelfView::eventFilter(QObject* watched, QEvent* event)
{
    // Without scroll bars, the strip scrolls by the wheel a mouse has: up
    // and down move it along.
    if (!m_column && m_scroller && watched == m_scroller->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // Only a purely vertical turn is changed; one with a sideways part goes on to the scroll
        // area as it is.
        if (delta.x() == 0 && delta.y() != 0) {
            QScrollBar* along = m_scroller->horizontalScrollBar();
            // One notch is 120. Turning down one notch gives -120, and with 3 lines and a single
            // step of 20 the strip moves 60 pixels along. Multiplying before dividing lets the
            // smaller deltas of fine wheels count as well.
            along->setValue(along->value() - delta.y() * QApplication::wheelScrollLines() * along->singleStep() / 120);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Makes the title, the settings button and the hide button, and leaves m_hide and m_badgeSlot
// pointing at the new ones. In both shapes the title must be first in the badge's layout, as
// sync() inserts the badge at index 1.
QWidget* ShelfView::header(bool column)
{
    auto* box = new QWidget;
    auto* title = new ToolKit::FrostLabel(QStringLiteral("Shelf"), ToolKit::FrostText::headline, Frost::Token::text);
    auto* settings = new ToolKit::FrostIconButton(QStringLiteral("gearshape"), QStringLiteral("Shelf settings"));
    connect(settings, &ToolKit::FrostIconButton::clicked, this, [open = m_actions.settings] { open(); });
    const QString shortcut = ToolKit::KeyText::fromGlyphs(HoldraTool::info().shortcut.value_or(QString()));
    m_hide = new ToolKit::FrostIconButton(chevron(int(m_prefs.edge())),
                                          QStringLiteral("Hide the shelf (") + shortcut + QStringLiteral(")"));
    connect(m_hide, &ToolKit::FrostIconButton::clicked, this, [hideShelf = m_actions.hide] { hideShelf(); });
    if (column) {
        box->setFixedHeight(30);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(title);
        row->addStretch(1);
        row->addWidget(settings);
        row->addWidget(m_hide);
        m_badgeSlot = row;
        return box;
    }
    box->setFixedWidth(70);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    stack->addWidget(title, 0, Qt::AlignLeft);
    stack->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(settings);
    buttons->addWidget(m_hide);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    m_badgeSlot = stack;
    return box;
}

void ShelfView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plate lies one band inside the widget. The content's padding is band plus margin, so the
    // content keeps one margin from the plate's edge.
    const QRectF plate = QRectF(rect()).adjusted(ScreenShape::band, ScreenShape::band, -ScreenShape::band, -ScreenShape::band);
    const double lit = std::clamp(outlineAmount(), 0.0, 1.0);
    // The plate gets the accent as its own outline only when fully lit. At 0.25 it is drawn with
    // the plain one, and the accent goes over that at a quarter of its strength.
    ToolKit::FrostSurface::plate(painter, plate, Frost::cardRadius(),
                                 lit >= 1 ? std::optional<QColor>(Frost::accent()) : std::nullopt);
    // On its way in or out, the accent outline lies over the plain one as lit as the fade has come.
    if (lit > 0 && lit < 1) {
        painter.setOpacity(lit);
        ToolKit::FrostSurface::borderRounded(painter, plate, Frost::cardRadius(), 1.5, Frost::accent());
        painter.setOpacity(1);
    }
}

} // namespace Holdra
