#include "Leafrin/SelfTest/ChipChecks.h"

#include "Leafrin/Jobs/JobPasteboard.h"
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Pdf/PdfReader.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

namespace Leafrin {
namespace {

using Check = std::function<std::optional<QString>()>;  // none: passed; else what went wrong

QUrl save(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

std::optional<QString> expectFailure(const QString& id, const QList<QUrl>& files, const QString& message)
{
    try {
        LeafrinTool::runFileJob(id, files);
        return QStringLiteral("the job did not fail");
    } catch (const ToolKit::FileJobError& error) {
        if (error.message() != message)
            return QStringLiteral("said \"%1\"").arg(error.message());
    }
    return std::nullopt;
}

int pagesIn(const QUrl& file)
{
    QFile in(file.toLocalFile());
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    return Platform::PdfReader::open(in.readAll()).pageCount();
}

// Puts a private pasteboard in place for the run and the old one back after.
class PrivatePasteboard {
public:
    PrivatePasteboard() : m_previous(JobPasteboard::replace(&m_board)) {}
    ~PrivatePasteboard() { JobPasteboard::replace(m_previous); }
    Platform::MemoryClipboard& board() { return m_board; }

private:
    Platform::MemoryClipboard m_board;
    Platform::Clipboard* m_previous;
};

} // namespace

bool ChipChecks::run()
{
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        std::printf("FAIL  the PDF checks have a folder of their own  [no temporary folder]\n");
        return false;
    }
    const QDir dir(temporary.path());
    PrivatePasteboard pasteboard;

    const QUrl first = save(dir, QStringLiteral("First.pdf"),
                            SampleDocuments::textPdf({{QStringLiteral("Alpha words on the first page")},
                                                      {QStringLiteral("Bravo words on the second page")}}));
    const QUrl second = save(dir, QStringLiteral("Second.pdf"),
                             SampleDocuments::textPdf({{QStringLiteral("Charlie words on the third page")}}));
    const QUrl photos = save(dir, QStringLiteral("Photos.pdf"), SampleDocuments::photoPdf(2, QSize(1600, 1200), 95));
    const QUrl locked = save(dir, QStringLiteral("Locked.pdf"),
                             SampleDocuments::locked(SampleDocuments::textPdf({{QStringLiteral("Secret")}}),
                                                     QStringLiteral("open sesame"), QStringLiteral("owner")));
    const QUrl picture = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Picture.png")));
    SampleDocuments::photo(QSize(300, 200), 3).save(picture.toLocalFile(), "PNG");

    const QList<std::pair<const char*, Check>> checks = {
        {"two PDFs join into one with every page", [&]() -> std::optional<QString> {
             const auto result = LeafrinTool::runFileJob(QStringLiteral("merge"), {first, second});
             if (result.files.size() != 1 || pagesIn(result.files.first()) != 3)
                 return QStringLiteral("the joined file does not have 3 pages");
             if (result.summary != u"2 PDFs \u2192 1 PDF")
                 return result.summary;
             return std::nullopt;
         }},
        {"shrinking makes a photo-heavy PDF smaller with the same pages", [&]() -> std::optional<QString> {
             const auto result = LeafrinTool::runFileJob(QStringLiteral("shrink"), {photos});
             if (result.files.size() != 1)
                 return QStringLiteral("nothing was written");
             const qint64 before = QFileInfo(photos.toLocalFile()).size();
             const qint64 after = QFileInfo(result.files.first().toLocalFile()).size();
             if (after >= before)
                 return QStringLiteral("%1 bytes became %2").arg(before).arg(after);
             if (pagesIn(result.files.first()) != 2)
                 return QStringLiteral("the page count changed");
             return std::nullopt;
         }},
        {"a PDF already under the size is left as it is", [&]() -> std::optional<QString> {
             const auto result = LeafrinTool::runFileJob(QStringLiteral("fit-5mb"), {first});
             if (result.summary != u"Already under 5 MB" || !result.files.isEmpty())
                 return result.summary;
             return std::nullopt;
         }},
        {"every page becomes a picture in a folder", [&]() -> std::optional<QString> {
             const auto result = LeafrinTool::runFileJob(QStringLiteral("pictures"), {first});
             if (result.files.size() != 1)
                 return QStringLiteral("no folder");
             const QStringList names = QDir(result.files.first().toLocalFile()).entryList(QDir::Files, QDir::Name);
             if (names != QStringList{QStringLiteral("First page 1.jpg"), QStringLiteral("First page 2.jpg")})
                 return names.join(QStringLiteral(", "));
             return std::nullopt;
         }},
        {"the words are copied in reading order", [&]() -> std::optional<QString> {
             const auto result = LeafrinTool::runFileJob(QStringLiteral("words"), {first});
             const QString text = pasteboard.board().text();
             if (!text.startsWith(QStringLiteral("Alpha words")) || !text.contains(QStringLiteral("Bravo words")))
                 return text.left(40);
             if (result.summary != u"12 words copied")
                 return result.summary;
             return std::nullopt;
         }},
        {"a picture becomes a one-page PDF", [&]() -> std::optional<QString> {
             const auto result = LeafrinTool::runFileJob(QStringLiteral("images"), {picture});
             if (result.files.size() != 1 || pagesIn(result.files.first()) != 1)
                 return QStringLiteral("no one-page PDF");
             return std::nullopt;
         }},
        {"a locked PDF is not joined and nothing is written", [&]() -> std::optional<QString> {
             const int before = static_cast<int>(dir.entryList(QDir::Files | QDir::Hidden).size());
             if (auto problem = expectFailure(QStringLiteral("merge"), {first, locked},
                                              QStringLiteral("One of those PDFs is locked or won't open.")))
                 return problem;
             if (dir.entryList(QDir::Files | QDir::Hidden).size() != before)
                 return QStringLiteral("a file was left behind");
             return std::nullopt;
         }},
        {"a job the tool does not know is refused", [&]() {
             return expectFailure(QStringLiteral("open"), {first}, QStringLiteral("Leafrin can't do that."));
         }},
        {"a job without files has nothing to work on", [&]() {
             return expectFailure(QStringLiteral("pictures"), {}, QStringLiteral("There's nothing to work on."));
         }},
    };

    bool allPassed = true;
    for (const auto& [name, check] : checks) {
        std::optional<QString> problem;
        try {
            problem = check();
        } catch (const ToolKit::FileJobError& error) {
            problem = error.message();
        }
        if (problem) {
            allPassed = false;
            std::printf("FAIL  %s  [%s]\n", name, qPrintable(*problem));
        } else {
            std::printf("PASS  %s\n", name);
        }
    }
    std::fflush(stdout);
    return allPassed;
}

} // namespace Leafrin
