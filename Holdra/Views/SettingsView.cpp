#include "Holdra/Views/SettingsView.h"

#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Keys/KeyText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Holdra {
namespace {

QString shortcutText()
{
    const QString glyphs = HoldraTool::info().shortcut.value_or(QString());
    return glyphs.isEmpty() ? QString() : ToolKit::KeyText::fromGlyphs(glyphs);
}

// A segmented control over every case of one of the shelf's settings, named
// for assistive tools; a pick goes to `picked`.
template <typename Value, typename Title, typename Picked>
ToolKit::FrostSegmented* caseChoice(const QList<Value>& cases, Title title, Value current, const QString& name,
                                    Picked picked)
{
    QList<ToolKit::FrostOption> options;
    for (const Value value : cases)
        options.append({QVariant(int(value)), title(value)});
    auto* control = new ToolKit::FrostSegmented(options, QVariant(int(current)), false);
    control->setFixedWidth(216);
    control->setAccessibleName(name);
    QObject::connect(control, &ToolKit::FrostSegmented::selectionChanged, control,
                     [picked = std::move(picked)](const QVariant& value) { picked(static_cast<Value>(value.toInt())); });
    return control;
}

} // namespace

QString SettingsView::shelfSummary(const QList<ShelfItem>& items)
{
    const qsizetype n = items.size();
    if (n == 0)
        return QStringLiteral("Nothing on the shelf");
    QString line = QString::number(n) + QStringLiteral(" item") + (n == 1 ? QString() : QStringLiteral("s")) +
                   QStringLiteral(" on the shelf");
    const qsizetype missing = std::count_if(items.begin(), items.end(), [](const ShelfItem& item) { return item.missing; });
    if (missing > 0)
        line += QStringLiteral(" · ") + QString::number(missing) + QStringLiteral(" missing");
    return line;
}

QWidget* SettingsView::makeEmbedded(Prefs& prefs, ShelfStore& store, ShelfState& state, SettingsActions actions)
{
    return new ToolKit::EmbeddedPane(new SettingsView(prefs, store, state, std::move(actions), true));
}

SettingsView::SettingsView(Prefs& prefs, ShelfStore& store, ShelfState& state, SettingsActions actions, bool embedded,
                           ToolKit::FrostContext context, QWidget* parent)
    : QWidget(parent), m_prefs(&prefs), m_store(&store), m_state(&state), m_actions(std::move(actions)),
      m_embedded(embedded)
{
    using namespace ToolKit;
    const QString name = HoldraTool::info().name;
    auto* root = new FrostRoot(embedded ? FrostRoot::Kind::overlay : FrostRoot::Kind::window, context);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(root);

    auto* content = new QWidget;
    content->setFixedWidth(contentWidth);
    auto* stack = new QVBoxLayout(content);
    const int gap = int(Frost::gap());
    stack->setContentsMargins(gap, gap, gap, gap);
    stack->setSpacing(gap);

    m_toggle = new FrostButton(QString(), FrostButtonStyle::frostProminent());
    connect(m_toggle, &FrostButton::clicked, this, [this] { m_actions.toggleShelf(); });
    m_header = new EmbeddableHeader(embedded, HoldraTool::info().symbol, name, shelfSummary(store.items()), m_toggle);
    stack->addWidget(m_header);

    auto* where = new FrostSection(QStringLiteral("Where it sits"), std::nullopt, 14);
    m_edge = caseChoice(Edges::all(), &Edges::title, prefs.edge(), QStringLiteral("Screen edge"), [this](Edge edge) {
        if (m_prefs)
            m_prefs->setEdge(edge);
    });
    where->addRow(new FrostRow(QStringLiteral("Screen edge"), std::nullopt, FrostTone::plain,
                               QStringLiteral("sidebar.right"), m_edge));
    m_size = caseChoice(ShelfSizes::all(), &ShelfSizes::title, prefs.size(), QStringLiteral("Size"),
                        [this](ShelfSize size) {
                            if (m_prefs)
                                m_prefs->setSize(size);
                        });
    where->addRow(new FrostRow(QStringLiteral("Size"), std::nullopt, FrostTone::plain,
                               QStringLiteral("arrow.up.left.and.arrow.down.right"), m_size));
    stack->addWidget(where);

    auto* behaves = new FrostSection(QStringLiteral("How it behaves"), std::nullopt, 14);
    m_behaves = behaves;
    m_appear = new FrostToggleRow(QStringLiteral("Appear when dragging files"),
                                  QStringLiteral("Slides in as soon as a drag starts"), QStringLiteral("hand.draw.fill"),
                                  prefs.appearOnDrag());
    m_appear->setToolTip(QStringLiteral("The shelf slides in when you start dragging files anywhere. If you drop them "
                                        "somewhere else and the shelf is empty, it slides away again."));
    connect(m_appear->toggle(), &FrostToggle::toggled, this, [this](bool on) {
        if (m_prefs)
            m_prefs->setAppearOnDrag(on);
    });
    behaves->addRow(m_appear);
    m_remove = new FrostToggleRow(QStringLiteral("Remove after dragging out"),
                                  QStringLiteral("Items leave the shelf once dropped elsewhere"),
                                  QStringLiteral("tray.and.arrow.up.fill"), prefs.removeAfterDrag());
    m_remove->setToolTip(QStringLiteral("With this off, things stay on the shelf until you remove them, so one file can "
                                        "be dropped in several places."));
    connect(m_remove->toggle(), &FrostToggle::toggled, this, [this](bool on) {
        if (m_prefs)
            m_prefs->setRemoveAfterDrag(on);
    });
    behaves->addRow(m_remove);
    buildShortcutRow();
    stack->addWidget(behaves);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    footer->addWidget(new FrostHint(
        QStringLiteral("Your files are never copied or moved"),
        name + QStringLiteral(" only remembers where a file is. Removing something from the shelf, or clearing it, "
                              "never deletes the file. Dropped text, images and links are kept as small files of the "
                              "shelf's own, so they can be dragged out as files.")));
    footer->addStretch(1);
    auto* turnOff = new FrostButton(QStringLiteral("Turn Off"), FrostButtonStyle::frostSmall());
    turnOff->setToolTip(QStringLiteral("Switches ") + name + QStringLiteral(" off. What is on the shelf is kept for next time."));
    connect(turnOff, &FrostButton::clicked, this, [this] { m_actions.turnOff(); });
    footer->addWidget(turnOff);
    stack->addLayout(footer);
    root->setContent(content);

    for (QObject* model : {static_cast<QObject*>(&prefs), static_cast<QObject*>(&store), static_cast<QObject*>(&state)})
        connect(model, &QObject::destroyed, this, [this] { orphan(); });
    connect(&prefs, &Prefs::changed, this, [this] {
        m_edge->setSelection(QVariant(int(m_prefs->edge())));
        m_size->setSelection(QVariant(int(m_prefs->size())));
        m_appear->toggle()->setOn(m_prefs->appearOnDrag());
        m_remove->toggle()->setOn(m_prefs->removeAfterDrag());
    });
    connect(&store, &ShelfStore::itemsChanged, this, [this] { refresh(); });
    connect(&state, &ShelfState::shelfVisibleChanged, this, [this] { refresh(); });
    connect(&state, &ShelfState::shortcutTakenChanged, this, [this] {
        buildShortcutRow();
        refresh();
    });
    refresh();
}

void SettingsView::orphan()
{
    // Whatever is left of the shelf is being torn down: touch none of it.
    setEnabled(false);
}

void SettingsView::buildShortcutRow()
{
    using namespace ToolKit;
    const bool taken = m_state && m_state->shortcutTaken();
    const QString shortcut = shortcutText();
    auto* key = new FrostKey(shortcut);
    if (taken) {
        auto* fade = new QGraphicsOpacityEffect(key);
        fade->setOpacity(0.5);
        key->setGraphicsEffect(fade);
    }
    auto* row = new FrostRow(QStringLiteral("Show or hide the shelf"),
                             taken ? QStringLiteral("Another app is using ") + shortcut : QStringLiteral("From any app"),
                             taken ? FrostTone::warning : FrostTone::plain,
                             taken ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("keyboard"), key);
    if (taken)
        row->setToolTip(QStringLiteral("Another app is using ") + shortcut +
                        QStringLiteral(". The shelf still appears when you drag files, and from this window."));
    // The card gives its rows one line's height: a taken shortcut's detail
    // shrinks a little, then is cut; the row's help says it whole.
    if (FrostLabel* detail = row->detailLabel()) {
        detail->setMaximumLines(1);
        detail->setMinimumScale(0.85);
    }
    auto* section = static_cast<FrostSection*>(m_behaves);
    if (m_shortcutRow) {
        section->contentLayout()->replaceWidget(m_shortcutRow, row);
        m_shortcutRow->deleteLater();
    } else {
        section->addRow(row);
    }
    m_shortcutRow = row;
}

void SettingsView::setDragWatchUnavailable(const QString& reason)
{
    if (reason.isEmpty())
        return;
    m_appear->setToolTip(reason);
    m_appear->setEnabled(false);
    if (ToolKit::FrostLabel* detail = m_appear->detailLabel())
        detail->setText(QStringLiteral("Not on this desktop"));
}

void SettingsView::refresh()
{
    if (orphaned())
        return;
    m_header->setSubtitle(shelfSummary(m_store->items()));
    m_toggle->setTitle(m_state->shelfVisible() ? QStringLiteral("Hide Shelf") : QStringLiteral("Show Shelf"));
    m_toggle->setToolTip(m_state->shortcutTaken() ? QStringLiteral("Show or hide the shelf")
                                                 : QStringLiteral("Show or hide the shelf (") + shortcutText() +
                                                       QStringLiteral(" from any app)"));
}

} // namespace Holdra
