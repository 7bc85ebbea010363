/*
 * Builds the panel's widgets once and keeps them in step with the model. Control runs in a circle:
 * a click calls the model, the model signals a change, and a sync method reads the model again and
 * updates the widgets, so click handlers don't touch the widgets themselves. The constructor
 * connects these signals and then runs the sync methods once, because no signal tells of the state
 * the model already has. The notice is the exception to the fixed widgets: it is thrown away and
 * made anew at each sync.
 */
#include "Relabo/Views/FilesPanel.h"

#include "Relabo/Model/AppModel.h"
#include "Relabo/Views/ColumnHeader.h"
#include "Relabo/Views/FileListView.h"
#include "Relabo/Views/MenuButton.h"
#include "Relabo/Views/RelativeDate.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostDivider.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostSpinner.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using ToolKit::Frost;

namespace Relabo {
namespace {

// Wraps a layout in a widget, since a bare layout can't be given a fixed height. The holder has no
// parent until the caller adds it to a layout that is installed on a widget.
QWidget* fixedHeight(QLayout* layout, int height)
{
    auto* holder = new QWidget;
    holder->setLayout(layout);
    holder->setFixedHeight(height);
    return holder;
}

} // namespace

FilesPanel::FilesPanel(AppModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_add(new ToolKit::FrostButton(QStringLiteral("Add Files…"), ToolKit::FrostButtonStyle::frostSmall(),
                                     QStringLiteral("plus")))
    , m_folders(new MenuButton(QStringLiteral("Folders"), QStringLiteral("folder"), new QMenu))
    , m_spinner(new ToolKit::FrostSpinner(18))
    , m_up(new ToolKit::FrostIconButton(QStringLiteral("arrow.up"),
                                        QStringLiteral("Smallest or earliest first. Click to reverse.")))
    , m_down(new ToolKit::FrostIconButton(QStringLiteral("arrow.down"),
                                          QStringLiteral("Largest or latest first. Click to reverse.")))
    , m_clear(new ToolKit::FrostButton(QStringLiteral("Clear"), ToolKit::FrostButtonStyle::frostSmall()))
    , m_header(new ColumnHeader)
    , m_list(new FileListView(model))
    , m_noticeHolder(new QWidget)
    , m_count(new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, Frost::Token::secondary))
    , m_problems(new QWidget)
    , m_problemText(new ToolKit::FrostLabel(QString(), ToolKit::FrostText::detail, Frost::Token::danger))
    , m_undo(new ToolKit::FrostButton(QStringLiteral("Undo Last Rename"), ToolKit::FrostButtonStyle::frostSmall()))
{
    // The toolbar.
    m_add->setToolTip(QStringLiteral("Choose files or folders to rename. You can also drop them on the window."));
    m_folders->setToolTip(QStringLiteral("What happens when you add a folder"));
    QMenu* folders = m_folders->menu();
    folders->addSection(QStringLiteral("When a folder is added"));
    // The group is exclusive by default, so ticking one of the two choices unticks the other.
    auto* choice = new QActionGroup(folders);
    m_contents = folders->addAction(QStringLiteral("Add the files inside it"));
    m_itself = folders->addAction(QStringLiteral("Add the folder itself"));
    for (QAction* action : {m_contents, m_itself}) {
        action->setCheckable(true);
        choice->addAction(action);
    }
    folders->addSeparator();
    m_subfolders = folders->addAction(QStringLiteral("Include files in subfolders"));
    m_subfolders->setCheckable(true);
    // These listen to triggered, which setChecked doesn't emit. That lets syncFolders set the
    // ticks without calling back into the model.
    connect(m_contents, &QAction::triggered, m_model, [this] { m_model->setFoldersAsItems(false); });
    connect(m_itself, &QAction::triggered, m_model, [this] { m_model->setFoldersAsItems(true); });
    connect(m_subfolders, &QAction::triggered, m_model, [this](bool on) { m_model->setIncludeSubfolders(on); });

    QList<ToolKit::FrostOption> keys;
    // Each entry carries its key as an integer, and the selection handler casts it back. The order
    // of the entries is that of SortKeys::all.
    for (SortKey key : SortKeys::all())
        keys.append(ToolKit::FrostOption(static_cast<int>(key), title(key)));
    m_sort = new ToolKit::FrostMenu(keys, static_cast<int>(m_model->sortKey()));
    m_sort->setToolTip(QStringLiteral("Numbering follows the order of the list. Drag rows to arrange them by hand."));
    connect(m_sort, &ToolKit::FrostMenu::selectionChanged, m_model,
            [this](const QVariant& value) { m_model->setSortKey(static_cast<SortKey>(value.toInt())); });
    // The arrow shows the present direction and a click asks for the other one: the up arrow is
    // visible while the order is ascending, so it switches to descending.
    connect(m_up, &ToolKit::FrostIconButton::clicked, m_model, [this] { m_model->setAscending(false); });
    connect(m_down, &ToolKit::FrostIconButton::clicked, m_model, [this] { m_model->setAscending(true); });
    m_clear->setToolTip(QStringLiteral("Empties the list. No files are touched."));
    connect(m_add, &ToolKit::FrostButton::clicked, m_model, &AppModel::chooseFiles);
    connect(m_clear, &ToolKit::FrostButton::clicked, m_model, &AppModel::clearList);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 0, 12, 0);
    toolbar->setSpacing(8);
    toolbar->addWidget(m_add);
    toolbar->addWidget(m_folders);
    toolbar->addStretch(1);
    toolbar->addSpacing(8);
    toolbar->addWidget(m_spinner);
    auto* sortBy = new ToolKit::FrostLabel(QStringLiteral("Sort by"), ToolKit::FrostText::detail, Frost::Token::secondary);
    toolbar->addWidget(sortBy);
    toolbar->addWidget(m_sort);
    toolbar->addWidget(m_up);
    toolbar->addWidget(m_down);
    toolbar->addWidget(m_clear);
    // The toolbar's words read whole: the panel is never narrower than they need.
    for (QWidget* worded : std::initializer_list<QWidget*>{m_add, sortBy, m_clear})
        worded->setMinimumWidth(worded->sizeHint().width());

    // The drop area of an empty list.
    auto* choose = new ToolKit::FrostButton(QStringLiteral("Choose Files…"), ToolKit::FrostButtonStyle::frost());
    connect(choose, &ToolKit::FrostButton::clicked, m_model, &AppModel::chooseFiles);
    auto* actions = new QWidget;
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 4, 0, 0);
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(choose);
    actionsLayout->addStretch(1);
    m_drop = new ToolKit::FrostDropZone(QStringLiteral("square.and.arrow.down.on.square"),
                                        QStringLiteral("Drop files or folders here"),
                                        QStringLiteral("Nothing is renamed until you click Rename"), false, actions);
    // The drop zone sits in an area of its own so that the gap around it is hidden and shown along
    // with it.
    m_dropArea = new QWidget;
    m_dropArea->setToolTip(QStringLiteral(
        "Add rules on the left and watch the new names appear. Nothing is renamed until you click Rename."));
    auto* dropLayout = new QVBoxLayout(m_dropArea);
    const int gap = qRound(Frost::gap());
    dropLayout->setContentsMargins(gap, gap, gap, gap);
    dropLayout->addWidget(m_drop, 1);

    // The footer.
    auto* problems = new QHBoxLayout(m_problems);
    problems->setContentsMargins(0, 0, 0, 0);
    problems->setSpacing(4);
    problems->addWidget(new ToolKit::FrostSymbol(QStringLiteral("exclamationmark.triangle.fill"), 11,
                                                 Frost::Token::danger));
    problems->addWidget(m_problemText);
    connect(m_undo, &ToolKit::FrostButton::clicked, m_model, &AppModel::undoLastRename);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 0, 14, 0);
    footer->setSpacing(12);
    footer->addWidget(m_count);
    footer->addWidget(m_problems);
    footer->addStretch(1);
    footer->addWidget(m_undo);

    auto* noticeLayout = new QVBoxLayout(m_noticeHolder);
    noticeLayout->setContentsMargins(10, 0, 10, 10);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(fixedHeight(toolbar, 48));
    column->addWidget(new ToolKit::FrostDivider);
    // The drop area and the list both have stretch 1. syncItems shows just one of them at a time,
    // and that one gets all the spare height.
    column->addWidget(m_dropArea, 1);
    m_header->setRows(m_list);
    column->addWidget(m_header);
    column->addWidget(m_list, 1);
    column->addWidget(m_noticeHolder);
    column->addWidget(new ToolKit::FrostDivider);
    column->addWidget(fixedHeight(footer, 46));

    connect(m_model, &AppModel::itemsChanged, this, &FilesPanel::syncItems);
    connect(m_model, &AppModel::previewChanged, this, &FilesPanel::syncFooter);
    connect(m_model, &AppModel::sortKeyChanged, this, &FilesPanel::syncSort);
    connect(m_model, &AppModel::ascendingChanged, this, &FilesPanel::syncSort);
    connect(m_model, &AppModel::foldersAsItemsChanged, this, &FilesPanel::syncFolders);
    connect(m_model, &AppModel::includeSubfoldersChanged, this, &FilesPanel::syncFolders);
    connect(m_model, &AppModel::scanningChanged, this, [this] { m_spinner->setVisible(m_model->scanning()); });
    connect(m_model, &AppModel::bannerChanged, this, &FilesPanel::syncNotice);
    // The last batch matters in two places: whether the notice offers an undo, and whether the
    // footer shows its undo button.
    connect(m_model, &AppModel::lastBatchChanged, this, [this] {
        syncNotice();
        syncFooter();
    });
    // The footer needs no call of its own here, because syncItems ends with it.
    syncItems();
    syncSort();
    syncFolders();
    syncNotice();
    m_spinner->setVisible(m_model->scanning());
}

QString FilesPanel::title(SortKey key)
{
    // Without a default case a compiler can warn when a new key has no title. The return below the
    // switch serves values outside the enumeration.
    switch (key) {
    case SortKey::name: return QStringLiteral("Name");
    case SortKey::created: return QStringLiteral("Date created");
    case SortKey::modified: return QStringLiteral("Date modified");
    case SortKey::size: return QStringLiteral("Size");
    case SortKey::manual: return QStringLiteral("Manual order");
    }
    return {};
}

// Only the word for the files changes with the number: 1 and 0 give "1 file · 0 will be renamed".
// The empty list has its own wording in syncFooter.
QString FilesPanel::countText(qsizetype files, int changes)
{
    const QString count = files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files);
    return count + QStringLiteral(" · %1 will be renamed").arg(changes);
}

QString FilesPanel::problemText(int problems)
{
    return problems == 1 ? QStringLiteral("1 problem to fix first")
                         : QStringLiteral("%1 problems to fix first").arg(problems);
}

// The present time is passed in, not read here, so the same arguments describe the same moment. A
// batch of three moves begins "Puts back the old names of the 3 files renamed" and ends with the
// relative date.
QString FilesPanel::undoHelp(const Batch& batch, const QDateTime& now)
{
    const qsizetype moves = batch.moves.size();
    const QString files = moves == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(moves);
    return QStringLiteral("Puts back the old names of the ") + files + QStringLiteral(" renamed ")
           + RelativeDate::text(batch.date, now);
}

// Must follow the same rule as the visibility set in syncSort, or callers would get the hidden
// button.
ToolKit::FrostIconButton* FilesPanel::directionButton() const { return m_model->ascending() ? m_up : m_down; }

// Switches between the empty and the filled panel. The drop area is the exact opposite of the
// header and list, so the three must change together.
void FilesPanel::syncItems()
{
    const bool empty = m_model->items().isEmpty();
    m_dropArea->setVisible(empty);
    m_header->setVisible(!empty);
    m_list->setVisible(!empty);
    m_clear->setEnabled(!empty);
    syncFooter();
}

void FilesPanel::syncSort()
{
    // The selection goes in before the width is asked for, as the width is meant to suit the
    // chosen entry.
    m_sort->setSelection(static_cast<int>(m_model->sortKey()));
    // The chosen order reads whole, as the toolbar's other words do.
    m_sort->setMinimumWidth(m_sort->sizeHint().width());
    // A hand-made order has no direction to reverse. The arrow for the stored direction stays in
    // place but is disabled, so the toolbar keeps its layout.
    const bool manual = m_model->sortKey() == SortKey::manual;
    m_up->setVisible(m_model->ascending());
    m_down->setVisible(!m_model->ascending());
    m_up->setEnabled(!manual);
    m_down->setEnabled(!manual);
}

// One flag of the model drives both choices as opposites. The subfolder option keeps its tick but
// is disabled while folders are added as items themselves, since their contents are then not what
// is added.
void FilesPanel::syncFolders()
{
    m_contents->setChecked(!m_model->foldersAsItems());
    m_itself->setChecked(m_model->foldersAsItems());
    m_subfolders->setChecked(m_model->includeSubfolders());
    m_subfolders->setEnabled(!m_model->foldersAsItems());
}

// Replaces the notice instead of updating it, as its symbol, tone and buttons depend on the
// banner. It runs when the banner or the last batch changes and may leave no notice at all.
void FilesPanel::syncNotice()
{
    if (m_notice) {
        // deleteLater waits for the event loop, so without hiding it first the old notice could
        // show beside the new one. Deleting at once would be wrong too: this can run from a click
        // on the notice's own button, which must outlive its handler. Clearing the pointer keeps
        // notice() from handing out a dying widget.
        m_notice->hide();
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    const std::optional<Banner>& banner = m_model->banner();
    // The holder is hidden too, or its bottom margin of 10 would remain as an empty strip under
    // the list.
    m_noticeHolder->setVisible(banner.has_value());
    if (!banner)
        return;
    const bool success = banner->kind == Banner::Kind::success;
    // Undo is offered right after a rename: a success, a batch waiting, an empty list.
    const bool offersUndo = success && m_model->lastBatch() && m_model->items().isEmpty();
    // Stays empty unless an undo is offered. The handlers capture the model pointer itself, so
    // they don't depend on the panel or on the notice that runs them.
    std::function<void()> undo;
    if (offersUndo)
        undo = [model = m_model] { model->undoLastRename(); };
    m_notice = new ToolKit::FrostNotice(
        success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("exclamationmark.octagon.fill"),
        banner->text, success ? ToolKit::FrostTone::success : ToolKit::FrostTone::danger,
        offersUndo ? QStringLiteral("Undo") : QString(), undo, [model = m_model] { model->dismissBanner(); });
    // The tooltip repeats the full text for the case that the notice can't show all of it.
    m_notice->setToolTip(banner->text);
    // Adding it to the layout makes the holder its parent, which owns it until the next sync.
    m_noticeHolder->layout()->addWidget(m_notice);
    // A refusal is about names that clash: the notice takes room from the
    // list, so the list brings the first clashing row, warning and all, into
    // view once it has its new height.
    if (!success)
        QTimer::singleShot(0, m_list, [list = m_list] { list->showFirstProblem(); });
}

// Writes the counts, the warning and the undo button from the model. It runs for a changed list,
// preview or batch, since each of them can alter what the footer says.
void FilesPanel::syncFooter()
{
    const qsizetype files = m_model->items().size();
    m_count->setText(files == 0 ? QStringLiteral("No files yet") : countText(files, m_model->changeCount()));
    const int problems = m_model->problemCount();
    // An empty list shows no warning, whatever the count. The text is set even while hidden, so "0
    // problems to fix first" may be stored but is not seen.
    m_problems->setVisible(files > 0 && problems >= 1);
    m_problemText->setText(problemText(problems));
    const std::optional<Batch>& batch = m_model->lastBatch();
    // Depends on the batch alone, not on the list, so an undo stays within reach after new files
    // are added or the list is cleared. The help text needs the batch and is written only when
    // there is one.
    m_undo->setVisible(batch.has_value());
    if (batch)
        m_undo->setToolTip(undoHelp(*batch, QDateTime::currentDateTime()));
}

// Draws the panel's rounded background. Qt paints a parent before its children, so the toolbar,
// list and footer appear on top of it.
void FilesPanel::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ToolKit::FrostSurface::well(painter, rect(), Frost::cardRadius());
}

} // namespace Relabo
