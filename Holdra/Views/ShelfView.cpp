#include "Holdra/Views/ShelfView.h"

#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Holdra/Views/ItemView.h"
#include "ToolKit/Design/Controls/FrostBadge.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Keys/KeyText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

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
    scroller->setWidget(content);
    Q_UNUSED(vertical);
    return scroller;
}

} // namespace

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
    // and the picks): the content is built again once, on the next turn.
    auto later = [this] {
        if (m_rebuildDue)
            return;
        m_rebuildDue = true;
        QTimer::singleShot(0, this, [this] {
            if (m_rebuildDue)
                rebuild();
        });
    };
    connect(&store, &ShelfStore::itemsChanged, this, later);
    connect(&store.thumbnails(), &Thumbnails::versionChanged, this, later);
    connect(&prefs, &Prefs::changed, this, later);
    connect(&state, &ShelfState::selectionChanged, this, later);
    connect(&state, &ShelfState::dropTargetedChanged, this, later);
    rebuild();
}

void ShelfView::rebuild()
{
    m_rebuildDue = false;
    delete m_content;
    const bool column = m_prefs.edge() != Edge::bottom;
    m_content = new QWidget(this);
    if (column) {
        auto* stack = new QVBoxLayout(m_content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(10);
        stack->addWidget(header(true));
        if (m_store.items().isEmpty()) {
            stack->addWidget(dropZone(), 1);
        } else {
            stack->addWidget(items(true), 1);
            auto* footer = new QWidget;
            footer->setFixedHeight(28);
            auto* row = new QHBoxLayout(footer);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            if (m_store.presentIDs().size() >= 2)
                row->addWidget(new DragAllHandle(m_actions.handle, false));
            row->addStretch(1);
            auto* clear = new ToolKit::FrostButton(QStringLiteral("Clear"), ToolKit::FrostButtonStyle::frostSmall());
            clear->setToolTip(QStringLiteral("Take everything off the shelf. Your files stay where they are."));
            connect(clear, &ToolKit::FrostButton::clicked, this, [clearAll = m_actions.clear] { clearAll(); });
            row->addWidget(clear);
            stack->addWidget(footer);
        }
    } else {
        auto* strip = new QHBoxLayout(m_content);
        strip->setContentsMargins(0, 0, 0, 0);
        strip->setSpacing(10);
        strip->addWidget(header(false));
        if (m_store.items().isEmpty()) {
            strip->addWidget(dropZone(), 1);
        } else {
            strip->addWidget(items(false), 1);
            auto* actions = new QWidget;
            actions->setFixedWidth(98);
            auto* column = new QVBoxLayout(actions);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(8);
            column->addStretch(1);
            if (m_store.presentIDs().size() >= 2)
                column->addWidget(new DragAllHandle(m_actions.handle, true));
            auto* clear = new ToolKit::FrostButton(QStringLiteral("Clear"), {ToolKit::FrostButtonStyle::Kind::glass, true, true});
            clear->setToolTip(QStringLiteral("Take everything off the shelf. Your files stay where they are."));
            connect(clear, &ToolKit::FrostButton::clicked, this, [clearAll = m_actions.clear] { clearAll(); });
            column->addWidget(clear);
            strip->addWidget(actions);
        }
    }
    layout()->addWidget(m_content);
    m_content->show();
    update();
}

QWidget* ShelfView::header(bool column)
{
    auto* box = new QWidget;
    auto* title = new ToolKit::FrostLabel(QStringLiteral("Shelf"), ToolKit::FrostText::headline, Frost::Token::text);
    const qsizetype count = m_store.items().size();
    ToolKit::FrostBadge* badge = nullptr;
    if (count > 0) {
        badge = new ToolKit::FrostBadge(QString::number(count), ToolKit::FrostTone::plain);
        badge->setAccessibleName(QString::number(count) + QStringLiteral(" on the shelf"));
    }
    auto* settings = new ToolKit::FrostIconButton(QStringLiteral("gearshape"), QStringLiteral("Shelf settings"));
    connect(settings, &ToolKit::FrostIconButton::clicked, this, [open = m_actions.settings] { open(); });
    const QString shortcut = ToolKit::KeyText::fromGlyphs(HoldraTool::info().shortcut.value_or(QString()));
    auto* hide = new ToolKit::FrostIconButton(chevron(int(m_prefs.edge())),
                                              QStringLiteral("Hide the shelf (") + shortcut + QStringLiteral(")"));
    connect(hide, &ToolKit::FrostIconButton::clicked, this, [hideShelf = m_actions.hide] { hideShelf(); });
    if (column) {
        box->setFixedHeight(30);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(title);
        if (badge)
            row->addWidget(badge);
        row->addStretch(1);
        row->addWidget(settings);
        row->addWidget(hide);
        return box;
    }
    box->setFixedWidth(70);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    stack->addWidget(title, 0, Qt::AlignLeft);
    if (badge)
        stack->addWidget(badge, 0, Qt::AlignLeft);
    stack->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(settings);
    buttons->addWidget(hide);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    return box;
}

QWidget* ShelfView::items(bool column)
{
    auto* list = new QWidget;
    QBoxLayout* layout = column ? static_cast<QBoxLayout*>(new QVBoxLayout(list)) : new QHBoxLayout(list);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, column ? 0 : 8, column ? 6 : 0);
    const ShelfSize size = m_prefs.size();
    for (const ShelfItem& item : m_store.items()) {
        const bool picked = m_state.selection().ids.contains(item.id);
        auto* view = new ItemView(column ? ItemView::Layout::row : ItemView::Layout::tile, item, size, picked,
                                  m_store.thumbnails().image(item.id), m_actions);
        layout->addWidget(view);
    }
    layout->addStretch(1);
    return bareScroller(list, column);
}

QWidget* ShelfView::dropZone()
{
    return new ToolKit::FrostDropZone(QStringLiteral("tray.and.arrow.down"), QStringLiteral("Drop here"),
                                      QStringLiteral("Files, folders, images, text or links"), m_state.dropTargeted());
}

void ShelfView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(ScreenShape::band, ScreenShape::band, -ScreenShape::band, -ScreenShape::band);
    ToolKit::FrostSurface::plate(painter, plate, Frost::cardRadius(),
                                 m_state.dropTargeted() ? std::optional<QColor>(Frost::accent()) : std::nullopt);
}

} // namespace Holdra
