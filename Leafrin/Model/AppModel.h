#pragma once

#include "Leafrin/Bench/BenchError.h"
#include "Leafrin/Bench/LoadedPdf.h"
#include "Leafrin/Bench/MergeItem.h"
#include "Leafrin/Bench/PagePlan.h"
#include "Leafrin/Bench/Tool.h"
#include "Leafrin/Compress/CompressPreset.h"
#include "Leafrin/Document/SplitMode.h"
#include "Leafrin/Document/SplitOutput.h"
#include "Leafrin/Model/CompressState.h"
#include "Leafrin/Model/FileQuestions.h"
#include "Leafrin/Model/Notice.h"
#include "Leafrin/Ranges/PageRanges.h"
#include "Leafrin/Signatures/InkColor.h"
#include "Leafrin/Signatures/Placement.h"
#include "Leafrin/Signatures/SignatureStore.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QObject>
#include <QPointF>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace Leafrin {

// Everything the PDF workbench shows: the merge list, the open PDF with its
// organise plan, split ranges, compression and placed signatures, the saved
// signatures and the one-line notice. Lives on the main thread; each field
// has its change signal. Results are always written to new files through
// the save question, which refuses the originals.
//
// The tool, split mode, preset, ink and chosen signature are settings, read
// once when the model is made and written whenever they are set.
class AppModel : public QObject {
    Q_OBJECT
public:
    // Asks a locked file's password: the file's name and whether the last
    // answer was wrong. None cancels.
    using PasswordSource = std::function<std::optional<QString>(const QString& fileName, bool retry)>;
    // Gives the bytes of a new file, or why it cannot be made.
    using Build = std::function<std::variant<QByteArray, BenchError>()>;

    // Without defaults nothing is read or written.
    AppModel(SignatureStore signatureStore, std::shared_ptr<ToolKit::DefaultsStore> defaults,
             std::shared_ptr<FileQuestions> questions, QObject* parent = nullptr);
    ~AppModel() override;

    // The settings keys.
    static const QString toolKey, splitModeKey, presetKey, inkKey, signatureKey;

    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    const std::optional<Notice>& notice() const { return m_notice; }
    void setNotice(std::optional<Notice> notice);
    void clearNotice() { setNotice(std::nullopt); }
    const QList<MergeItem>& mergeItems() const { return m_mergeItems; }
    void setMergeItems(QList<MergeItem> items);
    const std::optional<LoadedPdf>& file() const { return m_file; }
    const QString& rangeText() const { return m_rangeText; }
    void setRangeText(const QString& text);
    SplitMode splitMode() const { return m_splitMode; }
    void setSplitMode(SplitMode mode);
    std::optional<int> splitAnchor() const { return m_splitAnchor; }
    const PagePlan& plan() const { return m_plan; }
    void setPlan(PagePlan plan);
    const QSet<QUuid>& organiseSelection() const { return m_organiseSelection; }
    void setOrganiseSelection(QSet<QUuid> selection);
    std::optional<QUuid> organiseAnchor() const { return m_organiseAnchor; }
    CompressPreset preset() const { return m_preset; }
    // A different preset makes the compression result stale.
    void setPreset(CompressPreset preset);
    const CompressState& compressState() const { return m_compressState; }
    // Compression runs through startCompress(); pictures of the pane set
    // its states directly.
    void setCompressState(CompressState state);
    const QList<SavedSignature>& signatures() const { return m_signatures; }
    const std::optional<QString>& selectedSignature() const { return m_selectedSignature; }
    void setSelectedSignature(const std::optional<QString>& id);
    const QList<Placement>& placements() const { return m_placements; }
    const std::optional<QUuid>& selectedPlacement() const { return m_selectedPlacement; }
    void setSelectedPlacement(const std::optional<QUuid>& id);
    int signPage() const { return m_signPage; }
    bool showingPad() const { return m_showingPad; }
    void setShowingPad(bool showing);
    InkColor ink() const { return m_ink; }
    void setInk(InkColor ink);
    const SignatureStore& signatureStore() const { return m_signatureStore; }
    FileQuestions& questions() const { return *m_questions; }

    // Files dropped or handed over by the host, in drop order: a PDF opens,
    // several files or pictures join the merge list.
    void receive(const QList<QUrl>& urls);
    // Files handed over by the notch's "Sign or split" tile: one PDF opens
    // as the current file and shows the Sign tool (Split stays when it is
    // the one showing); anything else is received as a drop would be.
    void receiveFromTile(const QList<QUrl>& urls);
    // The open command: files for the merge list, else one PDF to open.
    void chooseFiles();
    // Reads and opens a PDF, asking for its password when locked; none after
    // setting the notice that says why.
    std::optional<LoadedPdf> load(const QUrl& url);
    // Makes the file the current one and forgets what belonged to the last.
    void open(LoadedPdf file);

    // Reads and opens a PDF with passwords from the source (three tries at
    // most): the file, or the notice text that says why not.
    static std::variant<LoadedPdf, QString> openPdf(const QUrl& url, const PasswordSource& passwords);

    // Merge.
    void addToMerge(const QList<QUrl>& urls);
    void moveMergeItem(const QUuid& dragged, const QUuid& onto);
    void moveMergeItem(const QUuid& id, int step);
    void removeMergeItem(const QUuid& id);
    int mergePageCount() const;
    void saveMerged();

    // Organise.
    void selectPage(const QUuid& slot, bool extend, bool toggle);
    void deleteSelectedPages();
    void saveOrganised();

    // Split.
    PageRanges::Parsed splitRanges() const;
    QList<SplitOutput> splitOutputs() const;
    void toggleSplitPage(int page, bool extend);
    void chooseAllPages();
    void saveSplit();

    // Compress.
    void startCompress();
    void finishCompress(const QUuid& fileId, CompressPreset preset, const std::optional<CompressOutcome>& outcome);
    void saveCompressed();

    // Sign.
    std::optional<SavedSignature> currentSignature() const;
    void addSignature(const QImage& image);
    void addSignatureFromPicture();
    // By value: callers pass an entry of the list it replaces.
    void deleteSignature(SavedSignature signature);
    void placeSignature(QPointF at);
    void moveSignature(const QUuid& placement, const QRectF& rect);
    // By value: callers pass the id of an entry of the list it replaces.
    void deletePlacement(QUuid placement);
    void turnSignPage(int step);
    void saveSigned();

    // Where a signature of this picture lands when clicked at the point on a
    // page shown at this size: 0.3 of the page wide keeping its shape (at
    // most 0.9 high), centred on the point and kept on the page.
    static QRectF placementRect(QPointF at, QSizeF displayedPage, QSize image);

    // The save step of every tool: asks where (never onto an original),
    // builds, writes atomically and says what happened.
    void saveNewFile(const QString& name, const QList<QUrl>& originals, const Build& build,
                     const QString& afterSaved = {});

signals:
    void toolChanged();
    void noticeChanged();
    void mergeItemsChanged();
    void fileChanged();
    void rangeTextChanged();
    void splitModeChanged();
    void planChanged();
    void organiseSelectionChanged();
    void presetChanged();
    void compressStateChanged();
    void signaturesChanged();
    void selectedSignatureChanged();
    void placementsChanged();
    void selectedPlacementChanged();
    void signPageChanged();
    void showingPadChanged();
    void inkChanged();

private:
    void setPlacements(QList<Placement> placements);
    void setSignPage(int page);
    void setSignatures(QList<SavedSignature> signatures);
    void storeText(const QString& key, const std::optional<QString>& value);
    QString fileBaseName() const;

    Tool m_tool = Tool::merge;
    std::optional<Notice> m_notice;
    QList<MergeItem> m_mergeItems;
    std::optional<LoadedPdf> m_file;
    QString m_rangeText;
    SplitMode m_splitMode = SplitMode::oneFile;
    std::optional<int> m_splitAnchor;
    PagePlan m_plan;
    QSet<QUuid> m_organiseSelection;
    std::optional<QUuid> m_organiseAnchor;
    CompressPreset m_preset = CompressPreset::ebook;
    CompressState m_compressState;
    QList<SavedSignature> m_signatures;
    std::optional<QString> m_selectedSignature;
    QList<Placement> m_placements;
    std::optional<QUuid> m_selectedPlacement;
    int m_signPage = 0;
    bool m_showingPad = false;
    InkColor m_ink = InkColor::black;
    SignatureStore m_signatureStore;
    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
    std::shared_ptr<FileQuestions> m_questions;
};

} // namespace Leafrin
