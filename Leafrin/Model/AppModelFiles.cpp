// The merge, organise and split tools, and the save step they all share.
#include "Leafrin/Model/AppModel.h"

#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/Document/PicturePage.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Image/ImageLoad.h"
#include "Leafrin/Document/SplitNaming.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace Leafrin {

namespace {

QString fileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

// A built document's bytes; a document without pages or bytes cannot be saved.
std::variant<QByteArray, BenchError> bytesOf(const Platform::PdfDocument& document)
{
    // The page count is tested first, so a document without pages is not written out just to be
    // refused.
    if (document.pageCount() == 0)
        return BenchError::cannotBuild();
    QByteArray bytes = document.bytes();
    if (bytes.isEmpty())
        return BenchError::cannotBuild();
    return bytes;
}

// A copy made from one protected PDF stays protected like it.
Platform::PdfDocument protectedLike(Platform::PdfDocument copy, const Platform::PdfDocument& source)
{
    copy.inheritEncryption(source);
    return copy;
}

} // namespace

// The place is asked before anything is built, so cancelling costs no work and leaves the notice
// as it was. Build runs at once on the calling thread, and each outcome after the question
// replaces the notice. The originals are passed twice, to the question and to the check before
// writing.
void AppModel::saveNewFile(const QString& name, const QList<QUrl>& originals, const Build& build,
                           const QString& afterSaved)
{
    const auto chosen = m_questions->askWhereToSave(name, originals);
    if (!chosen)
        return;
    const QString chosenName = fileName(*chosen);

    auto built = build();
    if (auto* error = std::get_if<BenchError>(&built)) {
        setNotice(Notice::error(error->description()));
        return;
    }
    // The question never gives an original; this keeps that promise even if
    // it were answered some other way.
    if (FileQuestions::isOriginal(*chosen, originals)) {
        setNotice(Notice::error(BenchError::cannotWrite(chosenName).description()));
        return;
    }
    // A value here means failure, and its reason goes into the notice; no value means the file was
    // written.
    if (const auto failure = Platform::SavedFile::write(chosen->toLocalFile(), std::get<QByteArray>(built))) {
        setNotice(Notice::error(BenchError::cannotWrite(chosenName, failure->error, failure->reason()).description()));
        return;
    }
    setNotice(Notice::saved(QStringLiteral("Saved \u201C") + chosenName + QStringLiteral("\u201D") + afterSaved,
                            *chosen));
}

// PDFs go through load(), which may ask for a password; everything else is tried as a picture and
// becomes a document too, so the merge list handles both alike. One bad file does not stop the
// rest.
void AppModel::addToMerge(const QList<QUrl>& urls)
{
    QList<MergeItem> added;
    QStringList unreadable;
    // The pictures too big to open, by the limit each is past; the limits in
    // the order they came.
    QStringList limits;
    QHash<QString, QStringList> tooBig;
    for (const QUrl& url : urls) {
        if (ToolKit::FileJobPlace::conforms(url, QStringLiteral("com.adobe.pdf"))) {
            // A PDF that fails has had its notice set by load(), so it is not listed among the
            // picture problems below.
            auto loaded = load(url);
            if (!loaded)
                continue;
            MergeItem item;
            item.url = url;
            item.document = loaded->document;
            // Only the size is kept from the raw bytes; the item works from the opened document.
            item.byteSize = loaded->data.size();
            added.append(item);
            continue;
        }
        auto document = loadImage(url);
        if (!document) {
            // Asked only after loading failed, to tell a picture past a limit from one that cannot
            // be read.
            if (Platform::ImageLoad::tooLarge(url.toLocalFile())) {
                const QString limit = Platform::ImageLoad::limitText(url.toLocalFile());
                // The hash keeps no order, so each limit is noted the first time it appears. Two
                // pictures past the same limit then share one sentence, "a.png, b.png are too big:
                // " and the limit.
                if (!tooBig.contains(limit))
                    limits.append(limit);
                tooBig[limit].append(fileName(url));
            } else {
                unreadable.append(fileName(url));
            }
            continue;
        }
        MergeItem item;
        item.url = url;
        item.document = *document;
        item.isImage = true;
        item.byteSize = std::max<qint64>(0, QFileInfo(url.toLocalFile()).size());
        added.append(item);
    }
    // Added in one step at the end, so a drop of many files signals once and keeps its order after
    // the items already there.
    if (!added.isEmpty())
        setMergeItems(m_mergeItems + added);
    QStringList problems;
    if (!unreadable.isEmpty())
        problems.append(QStringLiteral("Could not read ") + unreadable.join(QStringLiteral(", ")) + QStringLiteral("."));
    for (const QString& limit : limits)
        problems.append(tooBig[limit].join(QStringLiteral(", ")) +
                        (tooBig[limit].size() == 1 ? QStringLiteral(" is too big: ") : QStringLiteral(" are too big: ")) +
                        limit);
    // Without picture problems the notice is left alone, so one set by load() stays visible.
    if (!problems.isEmpty())
        setNotice(Notice::error(problems.join(u' ')));
}

// The dragged item takes the target's index and those between shift by one. In A, B, C, D,
// dragging A onto C gives B, C, A, D, and dragging D onto B gives A, D, B, C.
void AppModel::moveMergeItem(const QUuid& dragged, const QUuid& onto)
{
    if (dragged == onto)
        return;
    qsizetype from = -1, to = -1;
    for (qsizetype i = 0; i < m_mergeItems.size(); ++i) {
        if (m_mergeItems[i].id == dragged)
            from = i;
        if (m_mergeItems[i].id == onto)
            to = i;
    }
    // Either item may be gone by the time of the drop; then the list stays as it is and nothing is
    // signalled.
    if (from < 0 || to < 0)
        return;
    QList<MergeItem> items = m_mergeItems;
    items.move(from, to);
    setMergeItems(std::move(items));
}

void AppModel::moveMergeItem(const QUuid& id, int step)
{
    for (qsizetype i = 0; i < m_mergeItems.size(); ++i) {
        if (m_mergeItems[i].id != id)
            continue;
        const qsizetype target = i + step;
        // A step past either end is ignored: -1 on the first item or +1 on the last changes
        // nothing.
        if (target < 0 || target >= m_mergeItems.size())
            return;
        QList<MergeItem> items = m_mergeItems;
        // Swaps the two items instead of shifting, which is the same as a move for a step of one.
        items.swapItemsAt(i, target);
        setMergeItems(std::move(items));
        return;
    }
}

void AppModel::removeMergeItem(const QUuid& id)
{
    QList<MergeItem> items = m_mergeItems;
    // Signals only when something was removed; an unknown id leaves the listeners undisturbed.
    if (items.removeIf([&](const MergeItem& item) { return item.id == id; }) > 0)
        setMergeItems(std::move(items));
}

int AppModel::mergePageCount() const
{
    int count = 0;
    for (const MergeItem& item : m_mergeItems)
        count += item.document.pageCount();
    return count;
}

// All listed files count as originals, so none of them can be the target. The build works on its
// own copies of the documents and does not look at the list again after the question.
void AppModel::saveMerged()
{
    if (m_mergeItems.isEmpty())
        return;
    QList<QUrl> originals;
    QList<Platform::PdfDocument> documents;
    bool anyLocked = false;
    for (const MergeItem& item : m_mergeItems) {
        originals.append(item.url);
        documents.append(item.document);
        anyLocked = anyLocked || item.document.password().has_value();
    }
    // The name comes from the first item and loses only its last suffix: "report.v2.pdf" suggests
    // "report.v2 - merged.pdf".
    const QString name = QFileInfo(m_mergeItems.first().url.toLocalFile()).completeBaseName() +
                         QStringLiteral(" - merged.pdf");
    // Pages of several files cannot all keep their own passwords: the joined
    // file has none, and the notice says so.
    saveNewFile(name, originals, [documents] { return bytesOf(merge(documents)); },
                anyLocked ? QStringLiteral(" (it has no password)") : QString());
}

// Extending adds the pages from the anchor to the clicked one, in plan order and either way round,
// and keeps what was selected. With pages A to E and the anchor at B, extending to D adds B, C and
// D.
void AppModel::selectPage(const QUuid& slot, bool extend, bool toggle)
{
    QSet<QUuid> selection = m_organiseSelection;
    bool done = false;
    if (extend && m_organiseAnchor) {
        qsizetype anchor = -1, clicked = -1;
        for (qsizetype i = 0; i < m_plan.pageSlots.size(); ++i) {
            if (m_plan.pageSlots[i].id == *m_organiseAnchor)
                anchor = i;
            if (m_plan.pageSlots[i].id == slot)
                clicked = i;
        }
        // The anchor's page may have been deleted since. Then no range exists and the click counts
        // as a toggle or a plain one.
        if (anchor >= 0 && clicked >= 0) {
            for (qsizetype i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
                selection.insert(m_plan.pageSlots[i].id);
            done = true;
        }
    }
    if (!done && toggle) {
        if (!selection.remove(slot))
            selection.insert(slot);
    } else if (!done) {
        // A plain click selects just this page, and clicking the only selected page again clears
        // the selection. From A and B, clicking A leaves A; a second click leaves none.
        selection = selection == QSet<QUuid>{slot} ? QSet<QUuid>{} : QSet<QUuid>{slot};
    }
    // Every click moves the anchor, even one that deselects, so the next range starts at the page
    // clicked last.
    m_organiseAnchor = slot;
    setOrganiseSelection(std::move(selection));
}

void AppModel::deleteSelectedPages()
{
    PagePlan plan = m_plan;
    plan.remove(m_organiseSelection);
    setPlan(std::move(plan));
    // The selected ids named pages that have just left the plan, so the selection must not outlive
    // them.
    setOrganiseSelection({});
}

void AppModel::saveOrganised()
{
    if (!m_file || m_plan.pageSlots.isEmpty())
        return;
    // Copies for the build, so it does not depend on the members once the question has been asked.
    const Platform::PdfDocument source = m_file->document;
    const QList<PageSlot> pageSlots = m_plan.pageSlots;
    saveNewFile(fileBaseName() + QStringLiteral(" - organised.pdf"), {m_file->url},
                [source, pageSlots] { return bytesOf(protectedLike(organise(source, pageSlots), source)); });
}

PageRanges::Parsed AppModel::splitRanges() const
{
    return PageRanges::parse(m_rangeText, m_file ? m_file->document.pageCount() : 0);
}

QList<SplitOutput> AppModel::splitOutputs() const
{
    if (!m_file)
        return {};
    const auto parsed = splitRanges();
    const auto* ranges = std::get_if<QList<PageRanges::Range>>(&parsed);
    // Range text that does not parse gives no outputs, which saveSplit() takes as nothing to save.
    if (!ranges)
        return {};
    // Qualified because the member of the same name hides the free function.
    return Leafrin::splitOutputs(fileBaseName(), *ranges, m_splitMode, m_file->document.pageCount());
}

// The range text is the only record of the chosen pages: it is parsed, changed as a set and
// written back as text. With "1-3", toggling page 2 leaves 1 and 3. Text that does not parse
// counts as no pages, so the click starts a new choice.
void AppModel::toggleSplitPage(int page, bool extend)
{
    QSet<int> pages;
    const auto parsed = splitRanges();
    if (const auto* ranges = std::get_if<QList<PageRanges::Range>>(&parsed))
        for (const int number : PageRanges::pages(*ranges))
            pages.insert(number);
    // Extending only adds pages. From an anchor at 5, extending to 2 adds 2, 3, 4 and 5 and
    // removes none.
    if (extend && m_splitAnchor) {
        for (int number = std::min(*m_splitAnchor, page); number <= std::max(*m_splitAnchor, page); ++number)
            pages.insert(number);
    } else if (!pages.remove(page)) {
        pages.insert(page);
    }
    m_splitAnchor = page;
    setRangeText(PageRanges::text(pages));
}

void AppModel::chooseAllPages()
{
    if (!m_file)
        return;
    const int count = m_file->document.pageCount();
    // Pages are numbered from 1: a file of 12 pages gives "1-12", and a single page is written
    // without a dash.
    setRangeText(count == 1 ? QStringLiteral("1") : QStringLiteral("1-%1").arg(count));
}

// One file takes the shared save step with its own question. Several files ask once for a folder,
// and the free saveSplit() writes them there, so that path sets its own notice.
void AppModel::saveSplit()
{
    const QList<SplitOutput> outputs = splitOutputs();
    if (!m_file || outputs.isEmpty())
        return;
    const Platform::PdfDocument source = m_file->document;
    if (m_splitMode == SplitMode::oneFile) {
        const QList<int> pages = outputs.first().pages;
        saveNewFile(outputs.first().name, {m_file->url},
                    [source, pages] { return bytesOf(protectedLike(extract(source, pages), source)); });
        return;
    }
    const auto folder = m_questions->askForFolder(
        m_file->url, QStringLiteral("Choose a folder for the %1 new PDFs. Existing files are never replaced.")
                         .arg(outputs.size()));
    if (!folder)
        return;
    const auto saved = Leafrin::saveSplit(outputs, source, *folder);
    if (const auto* error = std::get_if<BenchError>(&saved)) {
        setNotice(Notice::error(error->description()));
        return;
    }
    const QList<QUrl>& written = std::get<QList<QUrl>>(saved);
    const QString folderName = QDir(folder->toLocalFile()).dirName();
    const qsizetype count = written.size();
    // All three texts go in with one arg() call, so a folder name that itself contains "%1" is
    // left as it is. The notice points at the first file written, or at none when the list is
    // empty.
    setNotice(Notice::saved(QStringLiteral("Saved %1 PDF%2 in \u201C%3\u201D")
                                .arg(QString::number(count), count == 1 ? QString() : QStringLiteral("s"),
                                     folderName),
                            written.isEmpty() ? std::nullopt : std::optional<QUrl>(written.first())));
}

} // namespace Leafrin
