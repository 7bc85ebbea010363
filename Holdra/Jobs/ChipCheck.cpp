#include "Holdra/Jobs/ChipCheck.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

namespace Holdra {
namespace {

void printLine(const QString& line)
{
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QUrl standardized(const QUrl& url)
{
    QString path = QDir::cleanPath(url.toLocalFile());
    return QUrl::fromLocalFile(path);
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw FileJobError(QStringLiteral("The folder “%1” couldn't be made.").arg(QFileInfo(path).fileName()));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw FileJobError(QStringLiteral("“%1” couldn't be written.").arg(QFileInfo(path).fileName()));
}

bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

QString idList(const QList<ToolKit::FileJob>& jobs)
{
    QStringList quoted;
    for (const ToolKit::FileJob& job : jobs)
        quoted << u'"' + job.id + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QStringList idsOf(const QList<ToolKit::FileJob>& jobs)
{
    QStringList ids;
    for (const ToolKit::FileJob& job : jobs)
        ids << job.id;
    return ids;
}

QString folderNameOf(const QUrl& file) { return QFileInfo(QFileInfo(file.toLocalFile()).path()).fileName(); }

} // namespace

QString ChipCheck::line(const QString& name, bool passed, const QString& detail)
{
    QString text = (passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")) + QStringLiteral("  chip: ") + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  [") + detail + u']';
    return text;
}

bool ChipCheck::run()
{
    return run(printLine, [](const QString& id, const QList<QUrl>& files, const ChipJobs::Context& context) {
        return ChipJobs::run(id, files, context);
    });
}

bool ChipCheck::run(const Print& print, const Runner& runner)
{
    int failures = 0;
    const QString root = QDir(Platform::Paths::temporary())
                             .filePath(QStringLiteral("Holdra-chipcheck-")
                                       + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const auto at = [&](const QString& relative) { return QDir(root).filePath(relative); };
    Platform::MemoryClipboard clipboard;

    ChipJobs::Context context;
    for (const QString& id : {QStringLiteral("desktop"), QStringLiteral("documents"), QStringLiteral("downloads")}) {
        const QString label = id.left(1).toUpper() + id.mid(1);
        context.places.append({id, label, FileJobPlace::folderUrl(at(label))});
    }
    context.clipboard = &clipboard;
    context.trash = [&](const QString& path) {
        const QString target =
            FileJobPlace::unused(QFileInfo(path).fileName(), FileJobPlace::folderUrl(at(QStringLiteral("Trash"))))
                .toLocalFile();
        if (!Platform::NoReplace::move(path, target))
            throw FileJobError(QStringLiteral("“%1” couldn't be moved to the Trash.").arg(QFileInfo(path).fileName()));
        return target;
    };
    context.untrash = [](const QString& trashed, const QString& original) {
        return Platform::NoReplace::move(trashed, original);
    };
    // Half-made files are noted in the check's own folder, never in the user's state.
    context.journal = at(QStringLiteral("Journal"));

    const auto check = [&](const QString& name, bool passed, const QString& detail = {}) {
        if (!passed)
            ++failures;
        print(line(name, passed, detail));
    };
    const auto job = [&](const QString& id, const QList<QUrl>& files) { return runner(id, files, context); };

    ToolKit::SelfTestWait::run([&] {
        try {
            for (const char* folder : {"Desktop", "Documents", "Downloads", "Trash", "work"})
                makeFolder(at(QString::fromLatin1(folder)));
            makeFolder(at(QStringLiteral("work/Project/drafts")));
            writeFile(at(QStringLiteral("work/Project/notes.txt")), QByteArray(200000, 'A'));
            writeFile(at(QStringLiteral("work/Project/drafts/one.txt")), "first draft");
            writeFile(at(QStringLiteral("work/Letter.txt")), "Hello from the shelf, and have a lovely day.");
            writeFile(at(QStringLiteral("work/Invoice.txt")), "Total 400");
            const QUrl letter = QUrl::fromLocalFile(at(QStringLiteral("work/Letter.txt")));
            const QUrl invoice = QUrl::fromLocalFile(at(QStringLiteral("work/Invoice.txt")));

            const QList<ToolKit::FileJob> offered = ChipJobs::jobs({letter}, context.places);
            const QStringList ids = idsOf(offered);
            check(QStringLiteral("any file can be zipped, its path copied, moved, copied and binned"),
                  ids.contains(QStringLiteral("open")) && ids.contains(QStringLiteral("zip")) && ids.contains(QStringLiteral("path"))
                      && ids.contains(QStringLiteral("move-desktop")) && ids.contains(QStringLiteral("copy-documents"))
                      && ids.contains(QStringLiteral("trash")),
                  idList(offered));

            const QStringList zipIds =
                idsOf(ChipJobs::jobs({QUrl::fromLocalFile(at(QStringLiteral("work/a.zip")))}, context.places));
            check(QStringLiteral("a zip is offered unzipping, not zipping"),
                  zipIds.contains(QStringLiteral("unzip")) && !zipIds.contains(QStringLiteral("zip")));

            writeFile(at(QStringLiteral("Desktop/On desktop.txt")), "x");
            const QStringList desktopIds = idsOf(ChipJobs::jobs(
                {QUrl::fromLocalFile(at(QStringLiteral("Desktop/On desktop.txt")))}, context.places));
            check(QStringLiteral("a file on the Desktop isn't offered a move to the Desktop"),
                  !desktopIds.contains(QStringLiteral("move-desktop")));

            const FileJobResult zipped = job(QStringLiteral("zip"),
                                             {FileJobPlace::folderUrl(at(QStringLiteral("work/Project")))});
            const std::optional<QUrl> archive =
                zipped.files.isEmpty() ? std::nullopt : std::optional<QUrl>(zipped.files.first());
            check(QStringLiteral("a folder zips beside itself"),
                  archive && QFileInfo(archive->toLocalFile()).fileName() == u"Project.zip"
                      && exists(archive->toLocalFile()));
            check(QStringLiteral("and gets smaller"), archive && FileJobPlace::size(*archive) < 200000);

            if (!archive)
                throw FileJobError(QStringLiteral("The zip job made nothing."));
            const QString moved = at(QStringLiteral("work/Moved.zip"));
            if (!Platform::NoReplace::move(archive->toLocalFile(), moved))
                throw FileJobError(QStringLiteral("The zip couldn't be moved."));
            const FileJobResult unzipped = job(QStringLiteral("unzip"), {QUrl::fromLocalFile(moved)});
            QString madeFolder;
            QByteArray draft;
            if (!unzipped.files.isEmpty()) {
                madeFolder = unzipped.files.first().toLocalFile();
                QFile one(QDir(madeFolder).filePath(QStringLiteral("Project/drafts/one.txt")));
                if (one.open(QIODevice::ReadOnly))
                    draft = one.readAll();
            }
            if (madeFolder.endsWith(u'/'))
                madeFolder.chop(1);
            check(QStringLiteral("unzipping gives back what went in"),
                  !unzipped.files.isEmpty() && draft == "first draft", madeFolder);

            const FileJobResult several = job(QStringLiteral("zip"), {letter, invoice});
            check(QStringLiteral("several zip into one Archive.zip"),
                  !several.files.isEmpty() && QFileInfo(several.files.first().toLocalFile()).fileName() == u"Archive.zip"
                      && several.detail == u"2 things in one zip");

            job(QStringLiteral("path"), {letter});
            const QString pasted = clipboard.text();
            check(QStringLiteral("the path is copied"), pasted == letter.toLocalFile(), pasted);

            const FileJobResult copied = job(QStringLiteral("copy-documents"), {letter});
            check(QStringLiteral("a copy lands in Documents and the original stays"),
                  !copied.files.isEmpty() && folderNameOf(copied.files.first()) == u"Documents"
                      && exists(letter.toLocalFile()) && copied.moved.isEmpty());

            const FileJobResult movedAway = job(QStringLiteral("move-downloads"), {invoice});
            const std::optional<QUrl> first =
                movedAway.files.isEmpty() ? std::nullopt : std::optional<QUrl>(movedAway.files.first());
            check(QStringLiteral("a move takes it to Downloads"),
                  first && folderNameOf(*first) == u"Downloads" && !exists(invoice.toLocalFile()));
            const std::optional<QUrl> cameFrom =
                first && movedAway.moved.contains(*first) ? std::optional<QUrl>(movedAway.moved.value(*first))
                                                          : std::nullopt;
            check(QStringLiteral("and remembers where it came from"),
                  cameFrom && standardized(*cameFrom) == standardized(invoice));

            if (first && cameFrom && !Platform::NoReplace::move(first->toLocalFile(), cameFrom->toLocalFile()))
                throw FileJobError(QStringLiteral("Invoice.txt couldn't be moved back."));
            check(QStringLiteral("so it can be put back"), exists(invoice.toLocalFile()));

            const FileJobResult binned = job(QStringLiteral("trash"), {invoice});
            const QStringList inBin =
                QDir(at(QStringLiteral("Trash"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            check(QStringLiteral("Move to Trash puts it in the bin"),
                  !exists(invoice.toLocalFile()) && inBin.contains(QStringLiteral("Invoice.txt")));
            QList<QUrl> cameBack;
            for (const QUrl& url : binned.moved)
                cameBack << standardized(url);
            check(QStringLiteral("and can be undone"), cameBack == QList<QUrl>{standardized(invoice)});
        } catch (const FileJobError& error) {
            check(QStringLiteral("the file jobs ran to the end"), false, error.message());
        }
    });

    print(failures == 0 ? QStringLiteral("All chip checks passed.")
                        : QString::number(failures) + QStringLiteral(" chip check(s) FAILED."));
    QDir(root).removeRecursively();
    return failures == 0;
}

} // namespace Holdra
