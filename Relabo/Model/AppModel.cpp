#include "Relabo/Model/AppModel.h"

#include "Platform/Files/Paths.h"
#include "Relabo/Engine/Characters.h"
#include "Relabo/Engine/FileOrder.h"
#include "Relabo/Engine/NameFold.h"
#include "Relabo/Scan/FolderCase.h"
#include "Relabo/Engine/RenameEngine.h"
#include "Platform/Desktop/FileViewer.h"
#include "Platform/Threads/LongTask.h"
#include "Relabo/Model/ItemsAfterUndo.h"
#include "Relabo/Model/OpenPanel.h"
#include "Relabo/Model/RenamePlan.h"
#include "Relabo/Rules/RuleJson.h"
#include "Relabo/Scan/Scanner.h"

#include <QDir>
#include <QFutureWatcher>

#include <algorithm>

namespace Relabo {
namespace {

const QString rulesKey = QStringLiteral("rules");
const QString sortKeyKey = QStringLiteral("sortKey");
const QString ascendingKey = QStringLiteral("ascending");
const QString foldersAsItemsKey = QStringLiteral("foldersAsItems");
const QString includeSubfoldersKey = QStringLiteral("includeSubfolders");

QString countText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 file") : QString::number(count) + QStringLiteral(" files");
}

// Preset names in the file manager's order: capitals ignored, numbers by value.
void sortByName(QList<Preset>& presets)
{
    const QCollator collator = FileOrder::collator();
    std::stable_sort(presets.begin(), presets.end(), [&collator](const Preset& a, const Preset& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

} // namespace

AppModel::AppModel(std::shared_ptr<ToolKit::DefaultsStore> defaults, std::optional<QString> folder, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults))
{
    m_openPanel = [] { return OpenPanel::chooseToRename(); };
    m_fileViewer = [](const QList<QUrl>& files) { Platform::FileViewer::reveal(files); };

    if (folder) {
        m_undoStore = UndoStore{QDir(*folder).filePath(QStringLiteral("last-rename.json"))};
        m_presetStore.emplace(QDir(*folder).filePath(QStringLiteral("presets.json")));
    }

    if (m_defaults) {
        if (const auto raw = m_defaults->string(sortKeyKey)) {
            if (const auto key = SortKeys::from(*raw))
                setSortKey(*key);
        }
        if (m_defaults->object(ascendingKey).isValid())
            setAscending(m_defaults->boolean(ascendingKey));
        setFoldersAsItems(m_defaults->boolean(foldersAsItemsKey));
        setIncludeSubfolders(m_defaults->boolean(includeSubfoldersKey));
        if (const auto data = m_defaults->data(rulesKey)) {
            if (auto rules = RuleJson::decodeList(*data))
                setRules(*rules);
        }
    } else {
        setFoldersAsItems(false);
        setIncludeSubfolders(false);
    }

    // Nothing is written here: the starters reach the file with the next save.
    std::optional<QList<Preset>> stored;
    if (m_presetStore)
        stored = m_presetStore->load();
    m_presets = stored ? *stored : PresetStore::starters();

    if (m_undoStore)
        m_lastBatch = m_undoStore->load();
}

AppModel::~AppModel() = default;

QString AppModel::defaultFolder() { return Platform::Paths::dataHome() + QStringLiteral("/Relabo"); }

// Property reactions ---------------------------------------------------------

void AppModel::setItems(QList<FileItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
    updatePreview();
}

void AppModel::setRules(QList<Rule> rules)
{
    m_rules = std::move(rules);
    if (m_defaults)
        m_defaults->set(RuleJson::encodeList(m_rules), rulesKey);
    emit rulesChanged();
    updatePreview();
}

void AppModel::setSelection(QSet<QUuid> selection)
{
    m_selection = std::move(selection);
    emit selectionChanged();
}

void AppModel::setCollapsed(QSet<QUuid> collapsed)
{
    m_collapsed = std::move(collapsed);
    emit collapsedChanged();
}

void AppModel::setSortKey(SortKey key)
{
    m_sortKey = key;
    if (m_defaults)
        m_defaults->set(SortKeys::raw(key), sortKeyKey);
    emit sortKeyChanged();
    sortItems();
}

void AppModel::setAscending(bool ascending)
{
    m_ascending = ascending;
    if (m_defaults)
        m_defaults->set(ascending, ascendingKey);
    emit ascendingChanged();
    sortItems();
}

void AppModel::setFoldersAsItems(bool on)
{
    m_foldersAsItems = on;
    if (m_defaults)
        m_defaults->set(on, foldersAsItemsKey);
    emit foldersAsItemsChanged();
}

void AppModel::setIncludeSubfolders(bool on)
{
    m_includeSubfolders = on;
    if (m_defaults)
        m_defaults->set(on, includeSubfoldersKey);
    emit includeSubfoldersChanged();
}

void AppModel::setPresets(QList<Preset> presets)
{
    m_presets = std::move(presets);
    emit presetsChanged();
}

void AppModel::setLastBatch(std::optional<Batch> batch)
{
    m_lastBatch = std::move(batch);
    emit lastBatchChanged();
}

void AppModel::setBanner(std::optional<Banner> banner)
{
    m_banner = std::move(banner);
    emit bannerChanged();
}

// Preview ----------------------------------------------------------------------

int AppModel::changeCount() const
{
    return int(std::count_if(m_preview.cbegin(), m_preview.cend(), [](const Proposal& proposal) {
        return !NameFold::same(proposal.newName, proposal.originalName);
    }));
}

int AppModel::problemCount() const
{
    return int(std::count_if(m_preview.cbegin(), m_preview.cend(),
                             [](const Proposal& proposal) { return proposal.problem.has_value(); }));
}

void AppModel::updatePreview()
{
    RenameContext context;
    context.existing = m_existing;
    for (auto it = m_caseRules.cbegin(); it != m_caseRules.cend(); ++it) {
        if (it.value())
            context.caseless.insert(it.key());
    }
    context.timeZone = QTimeZone::systemTimeZone();
    m_preview = RenameEngine::preview(m_items, m_rules, context);
    emit previewChanged();
}

void AppModel::setExisting(QHash<QString, QSet<QString>> existing)
{
    m_existing = std::move(existing);
    updatePreview();
}

void AppModel::setCaseRules(QHash<QString, bool> rules)
{
    m_caseRules = std::move(rules);
    updatePreview();
}

void AppModel::refreshExisting(const QList<FileItem>& items)
{
    const QSet<QString> folders = FolderScan::foldersOf(items);
    m_existing = Scanner::names(folders);
    // A folder's file system is asked once; folders no longer listed are forgotten.
    QSet<QString> unknown;
    QHash<QString, bool> kept;
    for (const QString& folder : folders) {
        const auto known = m_caseRules.constFind(folder);
        if (known != m_caseRules.constEnd())
            kept.insert(folder, *known);
        else
            unknown.insert(folder);
    }
    kept.insert(FolderCase::rules(unknown));
    m_caseRules = kept;
}

void AppModel::recheckFolders()
{
    if (m_items.isEmpty())
        return;
    refreshExisting(m_items);
    updatePreview();
}

// Adding -----------------------------------------------------------------------

void AppModel::add(const QList<QUrl>& urls, std::optional<qsizetype> index)
{
    if (urls.isEmpty())
        return;
    const bool asItems = m_foldersAsItems;
    const bool subfolders = m_includeSubfolders;
    ++m_scansRunning;
    emit scanningChanged();
    // Scanning folders and reading photo dates is the slow part; it runs on
    // the pool and the files come back to the main thread, always through the
    // event loop (a watcher posts its news even for a scan that is already
    // done). Overlapping scans are counted, so "scanning" lasts until the last
    // one is in.
    auto* watcher = new QFutureWatcher<FolderScan>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, index] {
        watcher->deleteLater();
        --m_scansRunning;
        emit scanningChanged();
        // A scan the run's end dropped before it began brings nothing.
        if (!watcher->isCanceled())
            insertScanned(watcher->result(), index);
    });
    watcher->setFuture(
        Platform::LongTask::run([urls, asItems, subfolders] { return FolderScan::of(urls, asItems, subfolders); }));
}

void AppModel::addNow(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    insertScanned(FolderScan::of(urls, m_foldersAsItems, m_includeSubfolders), std::nullopt);
}

void AppModel::chooseFiles()
{
    if (!m_openPanel)
        return;
    if (const auto chosen = m_openPanel())
        add(*chosen, std::nullopt);
}

void AppModel::insertScanned(const FolderScan& scan, std::optional<qsizetype> index)
{
    for (auto it = scan.listings.cbegin(); it != scan.listings.cend(); ++it)
        m_existing.insert(it.key(), it.value());
    for (auto it = scan.caseRules.cbegin(); it != scan.caseRules.cend(); ++it) {
        if (!m_caseRules.contains(it.key()))
            m_caseRules.insert(it.key(), it.value());
    }

    QSet<QString> listed;
    listed.reserve(m_items.size());
    for (const FileItem& item : std::as_const(m_items))
        listed.insert(item.path());
    QList<FileItem> fresh;
    for (const FileItem& item : scan.items) {
        if (!listed.contains(item.path()))
            fresh.append(item);
    }

    if (!fresh.isEmpty()) {
        QList<FileItem> list = m_items;
        const qsizetype at = index ? std::clamp<qsizetype>(*index, 0, list.size()) : list.size();
        for (qsizetype i = 0; i < fresh.size(); ++i)
            list.insert(at + i, fresh[i]);
        setItems(RenameEngine::sorted(list, m_sortKey, m_ascending));
        if (m_banner && m_banner->kind == Banner::Kind::success)
            setBanner(std::nullopt);
        return;
    }
    if (!scan.items.isEmpty()) {
        setBanner(Banner::success(scan.items.size() == 1 ? QStringLiteral("That file is already in the list.")
                                                         : QStringLiteral("Those files are already in the list.")));
    }
}

// The list ---------------------------------------------------------------------

void AppModel::clearList()
{
    setItems({});
    setSelection({});
    m_existing.clear();
    m_caseRules.clear();
}

void AppModel::remove(const QUuid& id)
{
    if (m_selection.contains(id)) {
        removeSelected();
        return;
    }
    QList<FileItem> list = m_items;
    list.removeIf([&id](const FileItem& item) { return item.id == id; });
    setItems(list);
}

void AppModel::removeSelected()
{
    if (m_selection.isEmpty())
        return;
    QList<FileItem> list = m_items;
    list.removeIf([this](const FileItem& item) { return m_selection.contains(item.id); });
    setItems(list);
    setSelection({});
}

void AppModel::revealInFinder(const QUuid& id)
{
    const QSet<QUuid> ids = m_selection.contains(id) ? m_selection : QSet<QUuid>{id};
    QList<QUrl> files;
    for (const FileItem& item : std::as_const(m_items)) {
        if (ids.contains(item.id))
            files.append(QUrl::fromLocalFile(item.path()));
    }
    if (!files.isEmpty() && m_fileViewer)
        m_fileViewer(files);
}

void AppModel::move(const QSet<qsizetype>& offsets, qsizetype toOffset)
{
    QList<FileItem> moved;
    QList<FileItem> rest;
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (offsets.contains(i)) {
            moved.append(m_items[i]);
        } else {
            if (i < toOffset)
                ++insertAt;
            rest.append(m_items[i]);
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved[i]);
    setSortKey(SortKey::manual);
    setItems(rest);
}

void AppModel::sortItems()
{
    if (m_sortKey == SortKey::manual || m_items.isEmpty())
        return;
    setItems(RenameEngine::sorted(m_items, m_sortKey, m_ascending));
}

// Rules and presets --------------------------------------------------------------

void AppModel::addRule(const Rule::Kind& kind)
{
    QList<Rule> rules = m_rules;
    rules.append(Rule::make(kind));
    setRules(rules);
}

void AppModel::removeRule(const QUuid& id)
{
    QList<Rule> rules = m_rules;
    rules.removeIf([&id](const Rule& rule) { return rule.id == id; });
    setRules(rules);
    if (m_collapsed.contains(id)) {
        QSet<QUuid> collapsed = m_collapsed;
        collapsed.remove(id);
        setCollapsed(collapsed);
    }
}

void AppModel::moveRule(const QUuid& id, int by)
{
    const auto found = std::find_if(m_rules.cbegin(), m_rules.cend(), [&id](const Rule& rule) { return rule.id == id; });
    if (found == m_rules.cend())
        return;
    const qsizetype at = found - m_rules.cbegin();
    const qsizetype target = at + by;
    if (target < 0 || target >= m_rules.size())
        return;
    QList<Rule> rules = m_rules;
    rules.swapItemsAt(at, target);
    setRules(rules);
}

void AppModel::savePreset(const QString& name)
{
    // Line breaks count as blanks too: a name of them alone would look empty in the menu.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || m_rules.isEmpty())
        return;
    QList<Preset> presets = m_presets;
    presets.removeIf([&trimmed](const Preset& preset) {
        return preset.name.compare(trimmed, Qt::CaseInsensitive) == 0;
    });
    presets.append(Preset{QUuid::createUuid(), trimmed, m_rules});
    sortByName(presets);
    setPresets(presets);
    if (m_presetStore)
        m_presetStore->save(m_presets);
}

void AppModel::applyPreset(const Preset& preset)
{
    QList<Rule> rules = preset.rules;
    for (Rule& rule : rules)
        rule.id = QUuid::createUuid();
    setRules(rules);
    setCollapsed({});
}

void AppModel::deletePreset(const QUuid& id)
{
    QList<Preset> presets = m_presets;
    presets.removeIf([&id](const Preset& preset) { return preset.id == id; });
    setPresets(presets);
    if (m_presetStore)
        m_presetStore->save(m_presets);
}

// Rename and undo ------------------------------------------------------------------

void AppModel::rename()
{
    recheckFolders();
    if (changeCount() >= 1 && problemCount() == 0) {
        const RenamePlan plan = RenamePlan::from(m_preview, m_items);
        const QList<Move>& moves = plan.moves;
        const QString leftAlone = plan.leftAloneText();
        if (moves.isEmpty()) {
            setBanner(Banner::failure(QStringLiteral("Nothing was renamed. ") + leftAlone));
            return;
        }
        const Renamer::Outcome outcome = Renamer::apply(moves, false, m_renameStep);
        if (!outcome.ok()) {
            if (outcome.leftBehind.isEmpty()) {
                setBanner(Banner::failure(QStringLiteral("Nothing was renamed. ") + outcome.error->errorDescription() +
                                          (leftAlone.isEmpty() ? QString() : u' ' + leftAlone)));
            } else {
                // Some files could not be given their old names back: say so, and
                // keep them as the batch to undo, so Undo can try again.
                Batch stranded{QDateTime::currentDateTimeUtc(), {}};
                for (const Move& left : outcome.leftBehind)
                    stranded.moves.append(Move{left.to, left.from});
                if (m_undoStore)
                    m_undoStore->save(stranded);
                setLastBatch(stranded);
                m_itemsBeforeRename.reset();
                setBanner(Banner::failure(QStringLiteral("The rename stopped part-way and some files kept new names. ") +
                                          outcome.error->errorDescription()));
            }
            recheckFolders();
            return;
        }
        const Batch batch{QDateTime::currentDateTimeUtc(), moves};
        if (m_undoStore)
            m_undoStore->save(batch);
        setLastBatch(batch);
        m_itemsBeforeRename = m_items;
        clearList();
        setBanner(Banner::success(QStringLiteral("Renamed ") + countText(moves.size()) + QStringLiteral(".") +
                                  (leftAlone.isEmpty() ? QString() : u' ' + leftAlone)));
        return;
    }
    if (problemCount() >= 1)
        setBanner(Banner::failure(RenamePlan::refusal(m_preview)));
}

void AppModel::undoLastRename()
{
    if (!m_lastBatch)
        return;
    const Batch batch = *m_lastBatch;
    const Renamer::Outcome outcome = UndoStore::putBack(batch, m_renameStep);
    if (!outcome.ok()) {
        setBanner(Banner::failure(QStringLiteral("The old names couldn't be put back. ") +
                                  outcome.error->errorDescription()));
        return;
    }
    if (m_undoStore)
        m_undoStore->clear();
    setLastBatch(std::nullopt);

    QList<FileItem> rebuilt;
    if (!m_items.isEmpty()) {
        rebuilt = itemsAfterUndo(batch, m_items);
    } else if (m_itemsBeforeRename) {
        rebuilt = *m_itemsBeforeRename;
    } else {
        QList<QUrl> urls;
        for (const Move& move : batch.moves)
            urls.append(QUrl::fromLocalFile(move.from));
        rebuilt = Scanner::items(urls, true, false);
    }
    refreshExisting(rebuilt);
    setItems(rebuilt);
    m_itemsBeforeRename.reset();
    setBanner(Banner::success(QStringLiteral("Put back the old names of ") + countText(batch.moves.size()) +
                              QStringLiteral(".")));
}

} // namespace Relabo
