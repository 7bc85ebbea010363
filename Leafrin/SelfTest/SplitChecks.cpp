#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/SplitNaming.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"

#include <QDir>
#include <QFileInfo>

namespace Leafrin::SelfTest {
namespace {

// The files written; none when saving failed.
QList<QUrl> save(const QList<SplitOutput>& outputs, const LoadedPdf& source, const QString& folder)
{
    const auto written = saveSplit(outputs, source.document, QUrl::fromLocalFile(folder));
    if (const auto* files = std::get_if<QList<QUrl>>(&written))
        return *files;
    return {};
}

QStringList names(const QList<QUrl>& files)
{
    QStringList result;
    for (const QUrl& file : files)
        result.append(QFileInfo(file.toLocalFile()).fileName());
    return result;
}

// Page counts of the files that open, in order.
QList<int> openedCounts(const QList<QUrl>& files)
{
    QList<int> counts;
    for (const QUrl& file : files)
        if (const int count = pageCount(file); count >= 0)
            counts.append(count);
    return counts;
}

std::optional<QList<PageRanges::Range>> ranges(const QString& text, int pageCount)
{
    const auto parsed = PageRanges::parse(text, pageCount);
    if (const auto* list = std::get_if<QList<PageRanges::Range>>(&parsed))
        return *list;
    return std::nullopt;
}

} // namespace

void splitChecks(Checks& checks, const LoadedPdf& report, const QString& runFolder)
{
    const QString folder = QDir(runFolder).filePath(QStringLiteral("split"));
    QDir().mkpath(folder);
    const QString base = QStringLiteral("Report");

    const auto chosen = ranges(QStringLiteral("1-2, 4"), report.document.pageCount());
    if (!chosen) {
        checks.check(QStringLiteral("split: ranges parse"), false);
        return;
    }

    const QList<QUrl> one = save(splitOutputs(base, *chosen, SplitMode::oneFile, 4), report, folder);
    checks.check(QStringLiteral("split: one PDF holds pages 1, 2 and 4"),
                 one.size() == 1 && pageCount(one.first()) == 3
                     && pageText(one.first(), 2).contains(QStringLiteral("Page 4")),
                 one.isEmpty() ? QStringLiteral("nothing written") : names(one).first());

    const QList<SplitOutput> perRange = splitOutputs(base, *chosen, SplitMode::perRange, 4);
    const QList<QUrl> rangeFiles = save(perRange, report, folder);
    checks.check(QStringLiteral("split: a file per range"),
                 names(rangeFiles) == QStringList{QStringLiteral("Report - pages 1-2.pdf"), QStringLiteral("Report - page 4.pdf")}
                     && openedCounts(rangeFiles) == QList<int>{2, 1},
                 names(rangeFiles).join(QStringLiteral(", ")));

    const auto repeated = ranges(QStringLiteral("3, 1-2, 3"), 4);
    if (!repeated)
        return;
    const QList<SplitOutput> perPage = splitOutputs(base, *repeated, SplitMode::perPage, 4);
    QList<QList<int>> pageLists;
    for (const SplitOutput& output : perPage)
        pageLists.append(output.pages);
    const QList<QUrl> pageFiles = save(perPage, report, folder);
    checks.check(QStringLiteral("split: a file per page, each page once"),
                 pageLists == QList<QList<int>>{{3}, {1}, {2}} && pageFiles.size() == 3
                     && openedCounts(pageFiles).size() == 3
                     && pageText(pageFiles[0], 0).contains(QStringLiteral("Page 3"))
                     && pageText(pageFiles[1], 0).contains(QStringLiteral("Page 1")));

    const QList<QUrl> again = save(perRange, report, folder);
    bool kept = !rangeFiles.isEmpty();
    for (const QUrl& file : rangeFiles)
        kept = kept && QFileInfo::exists(file.toLocalFile());
    checks.check(QStringLiteral("split: existing files are never overwritten"),
                 names(again) == QStringList{QStringLiteral("Report - pages 1-2 2.pdf"), QStringLiteral("Report - page 4 2.pdf")}
                     && kept);

    QStringList padded;
    for (const SplitOutput& output : splitOutputs(QStringLiteral("Big"), {{3, 3}, {9, 12}}, SplitMode::perRange, 120))
        padded.append(output.name);
    checks.check(QStringLiteral("split: page numbers are padded so files sort in order"),
                 padded == QStringList{QStringLiteral("Big - page 003.pdf"), QStringLiteral("Big - pages 009-012.pdf")});
}

} // namespace Leafrin::SelfTest
