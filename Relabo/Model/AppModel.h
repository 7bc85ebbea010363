#pragma once

#include "Relabo/Engine/Proposal.h"
#include "Relabo/Engine/SortKey.h"
#include "Relabo/Model/Banner.h"
#include "Relabo/Model/FolderScan.h"
#include "Relabo/Presets/PresetStore.h"
#include "Relabo/Renamer/Batch.h"
#include "Relabo/Renamer/UndoStore.h"
#include "Relabo/Rules/Rule.h"
#include "Relabo/Scan/FileItem.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace Relabo {

// The batch renamer's one model: the list of files, the ordered rules, the
// live preview of the new names, the selection and folded rule cards, the
// sort and folder options, the presets, the last rename waiting for undo and
// the outcome banner. Lives on the main thread; every property has a change
// signal, and assigning items or rules recomputes the preview at once.
//
// Settings go to the defaults store it is made with (none: nothing is read or
// written); the presets and the last rename are files in its folder (none:
// nothing is kept on disk).
class AppModel : public QObject {
    Q_OBJECT
public:
    AppModel(std::shared_ptr<ToolKit::DefaultsStore> defaults, std::optional<QString> folder,
             QObject* parent = nullptr);
    ~AppModel() override;

    // The renamer's own folder: the data home followed by "Relabo".
    static QString defaultFolder();

    const QList<FileItem>& items() const { return m_items; }
    void setItems(QList<FileItem> items);
    const QList<Rule>& rules() const { return m_rules; }
    void setRules(QList<Rule> rules);
    const QList<Proposal>& preview() const { return m_preview; }
    const QSet<QUuid>& selection() const { return m_selection; }
    void setSelection(QSet<QUuid> selection);
    const QSet<QUuid>& collapsed() const { return m_collapsed; }
    void setCollapsed(QSet<QUuid> collapsed);
    SortKey sortKey() const { return m_sortKey; }
    void setSortKey(SortKey key);
    bool ascending() const { return m_ascending; }
    void setAscending(bool ascending);
    bool foldersAsItems() const { return m_foldersAsItems; }
    void setFoldersAsItems(bool on);
    bool includeSubfolders() const { return m_includeSubfolders; }
    void setIncludeSubfolders(bool on);
    const QList<Preset>& presets() const { return m_presets; }
    const std::optional<Batch>& lastBatch() const { return m_lastBatch; }
    const std::optional<Banner>& banner() const { return m_banner; }
    // The notice's dismiss control: the banner goes.
    void dismissBanner() { setBanner(std::nullopt); }
    // Shows an outcome, or none (pictures of the window's states).
    void setBanner(std::optional<Banner> banner);
    // The rename waiting for undo, as a picture of the window shows it; the
    // undo record on disk is left alone.
    void setLastBatch(std::optional<Batch> batch);
    // The names present in the listed files' folders, folded; the preview
    // counts a new name among them as taken.
    const QHash<QString, QSet<QString>>& existing() const { return m_existing; }
    void setExisting(QHash<QString, QSet<QString>> existing);
    // For each folder of the list, whether its file system ignores capitals;
    // found out once per folder while it holds listed files.
    const QHash<QString, bool>& caseRules() const { return m_caseRules; }
    void setCaseRules(QHash<QString, bool> rules);
    // True while a scan started by add() has not delivered its files.
    bool scanning() const { return m_scansRunning > 0; }

    // Rows whose new name differs from their current one (capitals alone count).
    int changeCount() const;
    // Rows that carry a problem. Rename is offered only with changes and no problems.
    int problemCount() const;

    // Scans the files off the main thread and inserts the new ones as one block
    // at the index (the end when none), then sorts unless the order is manual.
    void add(const QList<QUrl>& urls, std::optional<qsizetype> index = std::nullopt);
    // Runs the open panel and adds what the user chose.
    void chooseFiles();
    // add() with no index, scanning on the calling thread.
    void addNow(const QList<QUrl>& urls);
    // Lists the folders of the listed files again and recomputes the preview.
    void recheckFolders();
    void clearList();
    // Removes the row, or every selected row when it is selected.
    void remove(const QUuid& id);
    void removeSelected();
    // Shows the row's file (or every selected row's) in the file manager.
    void revealInFinder(const QUuid& id);
    // Moves rows by hand: they keep their order and land before the row that
    // was at the destination; the order becomes manual.
    void move(const QSet<qsizetype>& offsets, qsizetype toOffset);
    void sortItems();
    void updatePreview();

    void addRule(const Rule::Kind& kind);
    void removeRule(const QUuid& id);
    // Swaps the rule with its neighbour (-1 earlier, +1 later).
    void moveRule(const QUuid& id, int by);

    void savePreset(const QString& name);
    void applyPreset(const Preset& preset);
    void deletePreset(const QUuid& id);

    // Renames every listed file whose new name differs, as one batch.
    void rename();
    // Puts the names of the last rename back.
    void undoLastRename();

    // Stand-ins for the open panel and the file manager (tests, snapshots).
    void setOpenPanel(std::function<std::optional<QList<QUrl>>()> panel) { m_openPanel = std::move(panel); }
    void setFileViewer(std::function<void(const QList<QUrl>&)> viewer) { m_fileViewer = std::move(viewer); }
    // A stand-in for one rename step on disk (tests that need a step to fail).
    void setRenameStep(Renamer::Step step) { m_renameStep = std::move(step); }

signals:
    void itemsChanged();
    void rulesChanged();
    void previewChanged();
    void selectionChanged();
    void collapsedChanged();
    void sortKeyChanged();
    void ascendingChanged();
    void foldersAsItemsChanged();
    void includeSubfoldersChanged();
    void presetsChanged();
    void lastBatchChanged();
    void bannerChanged();
    void scanningChanged();

private:
    void insertScanned(const FolderScan& scan, std::optional<qsizetype> index);
    void setPresets(QList<Preset> presets);
    void refreshExisting(const QList<FileItem>& items);

    QList<FileItem> m_items;
    QList<Rule> m_rules;
    QList<Proposal> m_preview;
    QSet<QUuid> m_selection;
    QSet<QUuid> m_collapsed;
    SortKey m_sortKey = SortKey::name;
    bool m_ascending = true;
    bool m_foldersAsItems = false;
    bool m_includeSubfolders = false;
    QList<Preset> m_presets;
    std::optional<Batch> m_lastBatch;
    std::optional<Banner> m_banner;
    int m_scansRunning = 0;

    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
    std::optional<UndoStore> m_undoStore;
    std::optional<PresetStore> m_presetStore;
    QHash<QString, QSet<QString>> m_existing;
    QHash<QString, bool> m_caseRules;
    std::optional<QList<FileItem>> m_itemsBeforeRename;
    std::function<std::optional<QList<QUrl>>()> m_openPanel;
    std::function<void(const QList<QUrl>&)> m_fileViewer;
    Renamer::Step m_renameStep = &Renamer::move;
};

} // namespace Relabo
