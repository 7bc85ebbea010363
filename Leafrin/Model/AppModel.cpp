/*
 * Holds the workbench's state, its setters and the way a PDF gets in. Files arrive through
 * receive(), receiveFromTile() or chooseFiles(), are read by load(), and only a successful load
 * reaches open(), which replaces the current file and resets what depended on it. Failures end as
 * a notice and leave the current file alone. Setters for stored settings write on every call but
 * signal only on a change; the other setters either skip equal values or signal each time.
 */
#include "Leafrin/Model/AppModel.h"

#include "Leafrin/Bench/Incoming.h"
#include "Leafrin/LeafrinTool.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Pdf/PdfLimits.h"
#include "Platform/Pdf/PdfModule.h"

#include <QFileInfo>

namespace Leafrin {

namespace {

QString fileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

QString quoted(const QString& name) { return QStringLiteral("\u201C") + name + QStringLiteral("\u201D"); }

// The file's bytes, or none when it is not a regular file, cannot be read or
// is larger than any PDF we take.
std::optional<QByteArray> readPdfBytes(const QUrl& url)
{
    const QString path = url.toLocalFile();
    // The size is checked before reading, so an oversized file is never loaded into memory. The
    // path is empty for a URL that is not a local file.
    if (path.isEmpty() || QFileInfo(path).size() > Platform::PdfLimits::maxFileBytes)
        return std::nullopt;
    return Platform::RegularFile::read(path);
}

// What the notice says once a document is open: nothing, or, when this
// computer cannot draw PDF pages (the PDF module is missing), why its pages
// stay blank. The document itself is read and saved without that module.
std::optional<Notice> noticeAfterOpening()
{
    QString problem;
    if (Platform::PdfModule::engine(&problem))
        return std::nullopt;
    return Notice::error(QStringLiteral("The pages can't be shown: ") + problem);
}

} // namespace

const QString AppModel::toolKey = QStringLiteral("tool");
const QString AppModel::splitModeKey = QStringLiteral("splitMode");
const QString AppModel::presetKey = QStringLiteral("preset");
const QString AppModel::inkKey = QStringLiteral("ink");
const QString AppModel::signatureKey = QStringLiteral("signature");

// Stored settings go straight into the fields, without setters, so reading them neither writes
// them back nor signals. A missing key becomes an empty text, and whatever the parsers do not
// recognise falls back to the same defaults as the field initialisers.
AppModel::AppModel(SignatureStore signatureStore, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                   std::shared_ptr<FileQuestions> questions, QObject* parent)
    : QObject(parent), m_signatureStore(std::move(signatureStore)), m_defaults(std::move(defaults)),
      m_questions(std::move(questions))
{
    if (m_defaults) {
        const auto text = [this](const QString& key) { return m_defaults->string(key).value_or(QString()); };
        m_tool = Tools::from(text(toolKey)).value_or(Tool::merge);
        m_splitMode = SplitModes::from(text(splitModeKey)).value_or(SplitMode::oneFile);
        m_preset = CompressPresets::from(text(presetKey)).value_or(CompressPreset::ebook);
        m_ink = InkColors::from(text(inkKey)).value_or(InkColor::black);
    }
    m_signatures = m_signatureStore.load();

    // The stored id counts only while a loaded signature still has it. With signatures A and B, a
    // stored B selects B, a stored C selects A, the first; with no signatures the choice is none
    // and the setter removes the key.
    std::optional<QString> chosen;
    const std::optional<QString> stored = m_defaults ? m_defaults->string(signatureKey) : std::nullopt;
    for (const SavedSignature& signature : m_signatures)
        if (stored && signature.id == *stored)
            chosen = signature.id;
    if (!chosen && !m_signatures.isEmpty())
        chosen = m_signatures.first().id;
    // Through the setter, so a stale stored choice is put right at once.
    setSelectedSignature(chosen);
}

AppModel::~AppModel() = default;

// None removes the key instead of storing an empty text, so the next model reads it as never
// chosen.
void AppModel::storeText(const QString& key, const std::optional<QString>& value)
{
    if (!m_defaults)
        return;
    if (value)
        m_defaults->set(*value, key);
    else
        m_defaults->removeObject(key);
}

void AppModel::setTool(Tool tool)
{
    const bool changed = tool != m_tool;
    m_tool = tool;
    // Written even when the tool is unchanged, so a default that was only assumed, or an
    // unrecognised stored text, is replaced by a valid one.
    storeText(toolKey, Tools::raw(tool));
    if (changed)
        emit toolChanged();
}

// Signals without comparing, so the same problem reported twice in a row reaches the listeners
// twice.
void AppModel::setNotice(std::optional<Notice> notice)
{
    m_notice = std::move(notice);
    emit noticeChanged();
}

void AppModel::setMergeItems(QList<MergeItem> items)
{
    m_mergeItems = std::move(items);
    emit mergeItemsChanged();
}

void AppModel::setRangeText(const QString& text)
{
    if (text == m_rangeText)
        return;
    m_rangeText = text;
    emit rangeTextChanged();
}

void AppModel::setSplitMode(SplitMode mode)
{
    const bool changed = mode != m_splitMode;
    m_splitMode = mode;
    storeText(splitModeKey, SplitModes::raw(mode));
    if (changed)
        emit splitModeChanged();
}

void AppModel::setPlan(PagePlan plan)
{
    m_plan = std::move(plan);
    emit planChanged();
}

void AppModel::setOrganiseSelection(QSet<QUuid> selection)
{
    if (selection == m_organiseSelection)
        return;
    m_organiseSelection = std::move(selection);
    emit organiseSelectionChanged();
}

void AppModel::setPreset(CompressPreset preset)
{
    const bool changed = preset != m_preset;
    m_preset = preset;
    storeText(presetKey, CompressPresets::raw(preset));
    // Setting the same preset again keeps a finished result; only a real change puts the
    // compression back to idle.
    if (changed) {
        emit presetChanged();
        setCompressState(CompressState::idle());
    }
}

void AppModel::setCompressState(CompressState state)
{
    m_compressState = std::move(state);
    emit compressStateChanged();
}

void AppModel::setSignatures(QList<SavedSignature> signatures)
{
    m_signatures = std::move(signatures);
    emit signaturesChanged();
}

void AppModel::setSelectedSignature(const std::optional<QString>& id)
{
    const bool changed = id != m_selectedSignature;
    m_selectedSignature = id;
    storeText(signatureKey, id);
    if (changed)
        emit selectedSignatureChanged();
}

void AppModel::setPlacements(QList<Placement> placements)
{
    m_placements = std::move(placements);
    emit placementsChanged();
}

void AppModel::setSelectedPlacement(const std::optional<QUuid>& id)
{
    if (id == m_selectedPlacement)
        return;
    m_selectedPlacement = id;
    emit selectedPlacementChanged();
}

void AppModel::setSignPage(int page)
{
    if (page == m_signPage)
        return;
    m_signPage = page;
    emit signPageChanged();
}

void AppModel::setShowingPad(bool showing)
{
    if (showing == m_showingPad)
        return;
    m_showingPad = showing;
    emit showingPadChanged();
}

void AppModel::setInk(InkColor ink)
{
    const bool changed = ink != m_ink;
    m_ink = ink;
    storeText(inkKey, InkColors::raw(ink));
    if (changed)
        emit inkChanged();
}

// Web links and other non-local URLs are dropped first. What happens then depends on the files and
// on the tool showing, which Incoming decides.
void AppModel::receive(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.append(url);
    const Incoming::Action action = Incoming::action(files, m_tool);
    switch (action.kind) {
    case Incoming::Action::Kind::addToMerge:
        setTool(Tool::merge);
        addToMerge(action.urls);
        break;
    case Incoming::Action::Kind::open:
        // load() has already set the notice when it gives none, so there is nothing to add here.
        if (auto loaded = load(action.urls.first())) {
            open(std::move(*loaded));
            // Replaces an earlier notice even when there is nothing to say, so an old error does
            // not stay beside a newly opened file.
            setNotice(noticeAfterOpening());
        }
        break;
    case Incoming::Action::Kind::nothing:
        // Tests the unfiltered list: a drop holding only links still gets the explanation, while
        // an empty one stays silent.
        if (!urls.isEmpty())
            setNotice(Notice::error(LeafrinTool::info().name + QStringLiteral(" works with PDFs and images.")));
        break;
    }
}

void AppModel::receiveFromTile(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.append(url);
    // Sorted as for any tool but Merge, one PDF is an "open".
    if (files.size() != 1 || Incoming::action(files, Tool::sign).kind != Incoming::Action::Kind::open) {
        receive(urls);
        return;
    }
    if (auto loaded = load(files.first())) {
        open(std::move(*loaded));
        setNotice(noticeAfterOpening());
        // Switched only after a successful open; a file that failed to load leaves the tool as it
        // was.
        if (m_tool != Tool::split)
            setTool(Tool::sign);
    }
}

void AppModel::chooseFiles()
{
    if (m_tool == Tool::merge) {
        const QList<QUrl> chosen = m_questions->askForFiles(true, true);
        if (!chosen.isEmpty())
            addToMerge(chosen);
        return;
    }
    // Outside Merge one document is open at a time, so only the first chosen URL is used.
    const QList<QUrl> chosen = m_questions->askForFiles(false, false);
    if (chosen.isEmpty())
        return;
    if (auto loaded = load(chosen.first())) {
        open(std::move(*loaded));
        setNotice(noticeAfterOpening());
    }
}

// Static and free of notices, so it can run without a model. The answer is either the file or the
// finished sentence for the user, and the caller decides where that goes.
std::variant<LoadedPdf, QString> AppModel::openPdf(const QUrl& url, const PasswordSource& passwords)
{
    const QString name = fileName(url);
    const auto bytes = readPdfBytes(url);
    Platform::PdfDocument document;
    if (bytes)
        document = Platform::PdfDocument::open(*bytes);
    // Past this return the bytes are known to exist, which the password loop and the result rely
    // on.
    if (!bytes || document.state() == Platform::PdfOpenState::unreadable)
        return quoted(name) + QStringLiteral(" could not be read as a PDF.");

    std::optional<QString> password;
    // Attempts 0, 1 and 2 ask for a password, the last two with retry set. If the third answer is
    // wrong too, attempt 3 gets no answer and ends as locked, just as a cancel or a missing source
    // does. A file that needs no password skips the loop.
    for (int attempt = 0; document.state() == Platform::PdfOpenState::locked; ++attempt) {
        const auto answer = attempt < 3 && passwords ? passwords(name, attempt > 0) : std::nullopt;
        if (!answer)
            return quoted(name) + QStringLiteral(" is locked and was not opened.");
        document = Platform::PdfDocument::open(*bytes, *answer);
        // Only the answer that opened the file is kept. After a wrong one the state is still
        // locked and the loop goes round again.
        if (document.isOpen())
            password = answer;
        else if (document.state() == Platform::PdfOpenState::unreadable)
            return quoted(name) + QStringLiteral(" could not be read as a PDF.");
    }
    if (document.pageCount() == 0)
        return quoted(name) + QStringLiteral(" has no pages.");

    LoadedPdf loaded;
    loaded.url = url;
    loaded.data = *bytes;
    loaded.document = document;
    loaded.password = password;
    return loaded;
}

std::optional<LoadedPdf> AppModel::load(const QUrl& url)
{
    auto opened = openPdf(url, [this](const QString& name, bool retry) {
        return m_questions->askForPassword(name, retry);
    });
    if (auto* problem = std::get_if<QString>(&opened)) {
        setNotice(Notice::error(*problem));
        return std::nullopt;
    }
    return std::get<LoadedPdf>(std::move(opened));
}

// The file is set first, since the new plan is made from its page count. fileChanged goes out
// before the plan, selection and placements are reset, so a listener that needs those should
// follow their own signals. The merge list, tool and saved signatures belong to no single file and
// stay.
void AppModel::open(LoadedPdf file)
{
    m_file = std::move(file);
    // The anchors have no signal of their own. Left over, they would let a shift-click in the new
    // file extend from a page of the last one.
    m_splitAnchor.reset();
    m_organiseAnchor.reset();
    emit fileChanged();
    setRangeText({});
    setPlan(PagePlan(m_file->document.pageCount()));
    setOrganiseSelection({});
    setCompressState(CompressState::idle());
    setPlacements({});
    setSelectedPlacement(std::nullopt);
    setSignPage(0);
}

QString AppModel::fileBaseName() const
{
    return m_file ? QFileInfo(m_file->url.toLocalFile()).completeBaseName() : QString();
}

} // namespace Leafrin
