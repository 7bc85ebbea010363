// How long the renamer's preview takes for a long list: every change of the
// list or the rules recomputes it in full, so 10,000 files must stay well
// under a second.
#include "Relabo/Engine/RenameEngine.h"

#include <QTimeZone>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace Relabo;

namespace {

QList<FileItem> photos(int count, int folders)
{
    QList<FileItem> items;
    items.reserve(count);
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        FileItem item;
        item.id = QUuid::createUuid();
        item.directory = QStringLiteral("/home/user/Pictures/Trip %1").arg(i % folders);
        item.name = QStringLiteral("IMG_%1 Beach Day.JPG").arg(i, 5, 10, QLatin1Char('0'));
        item.size = 1000 + i;
        item.created = start.addSecs(i * 37);
        item.modified = item.created;
        if (i % 3 == 0)
            item.captured = start.addSecs(i * 11);
        items.append(item);
    }
    return items;
}

RenameContext onDisk(const QList<FileItem>& items)
{
    RenameContext context;
    context.timeZone = QTimeZone::utc();
    for (const FileItem& item : items)
        context.existing[item.directory].insert(item.name);
    return context;
}

QList<Rule> rules(const QList<Rule::Kind>& kinds)
{
    QList<Rule> list;
    for (const Rule::Kind& kind : kinds)
        list.append(Rule::make(kind));
    return list;
}

void previewWith(benchmark::State& state, const QList<Rule>& list)
{
    const QList<FileItem> items = photos(int(state.range(0)), 20);
    const RenameContext context = onDisk(items);
    for (auto _ : state) {
        const QList<Proposal> proposals = RenameEngine::preview(items, list, context);
        benchmark::DoNotOptimize(proposals.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PreviewNumbering(benchmark::State& state) { previewWith(state, rules({NumberRule{}})); }

void PreviewTidyForTheWeb(benchmark::State& state)
{
    previewWith(state, rules({CaseRule{CaseMode::kebab}, ExtensionRule{}}));
}

void PreviewPhotosByDate(benchmark::State& state)
{
    TemplateRule byDate;
    byDate.pattern = QStringLiteral("{date}_{n}");
    byDate.dateSource = DateSource::captured;
    previewWith(state, rules({byDate, ExtensionRule{}}));
}

void PreviewEveryKind(benchmark::State& state)
{
    ReplaceRule pattern{QStringLiteral("IMG_(\\d+)"), QStringLiteral("Photo-$1"), true, false, false};
    TemplateRule named;
    named.pattern = QStringLiteral("{parent} {name} {n}");
    named.perFolder = true;
    previewWith(state, rules({pattern, AddRule{QStringLiteral("x"), Placement::position, 3},
                              RemoveRule{RemoveMode::range, 2, 4}, NumberRule{}, DateRule{},
                              CaseRule{CaseMode::title}, ExtensionRule{}, named}));
}

void SortByName(benchmark::State& state)
{
    const QList<FileItem> items = photos(int(state.range(0)), 20);
    for (auto _ : state) {
        const QList<FileItem> sorted = RenameEngine::sorted(items, SortKey::name, false);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(PreviewNumbering)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewTidyForTheWeb)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewPhotosByDate)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewEveryKind)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByName)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
