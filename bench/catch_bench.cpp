// How long ranking and picking the tiles takes for drags of 1, 10 and 1,000
// files. The catcher asks for both on the main thread the moment a drag is
// spotted, so a drag of 1,000 files must rank in well under a millisecond per
// hundred files.
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Catch;
using ToolKit::FileJob;

namespace {

FileJob job(const char* id, bool opens = false) { return FileJob(id, id, "photo", opens, {}, {}, false); }

FileJob way(const char* id, const char* family, bool preferred = false)
{
    return FileJob(id, id, "photo", false, QString(family), QString(id), preferred);
}

// Roughly what all eight tools offer for a mixed drag.
CatchOffers offers()
{
    return {
        {"photrel",
         {job("shrink"), job("jpg"), job("png"), way("fit-50kb", "Under"), way("fit-200kb", "Under", true),
          way("fit-1mb", "Under"), way("resize-640", "Resize"), way("resize-1280", "Resize", true),
          way("resize-2048", "Resize"), job("cutout"), job("strip")}},
        {"leafrin",
         {job("merge"), job("shrink"), way("fit-1mb", "Under"), way("fit-2mb", "Under", true), way("fit-5mb", "Under"),
          job("images"), job("pictures"), job("words"), job("open", true)}},
        {"lexmond", {job("read")}},
        {"loopra",
         {job("shrink"), job("mp4"), way("fit-email", "Send", true), way("fit-whatsapp", "Send"),
          way("fit-discord", "Send"), job("sound"), job("frame"), job("open", true)}},
        {"kadrel", {job("open", true)}},
        {"inkwen", {job("open", true)}},
        {"relabo", {job("open", true)}},
        {"holdra",
         {job("open", true), job("zip"), job("path"), way("move-desktop", "Move"), way("move-documents", "Move"),
          way("copy-desktop", "Copy"), job("trash")}},
    };
}

// A folder of small files with a mix of names and extensions, made once.
class Drag {
public:
    explicit Drag(int count)
    {
        static const char* names[] = {"IMG_%1.HEIC", "Screenshot %1.png", "scan %1.pdf", "clip %1.mov",
                                      "photo %1.jpg", "notes %1.txt", "sound %1.m4a", "archive %1.zip"};
        for (int i = 0; i < count; ++i) {
            QFile file(QDir(m_dir.path()).filePath(QString::fromLatin1(names[i % 8]).arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.resize(1000 + i * 997);
            m_files.append(QUrl::fromLocalFile(file.fileName()));
        }
    }
    const QList<QUrl>& files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    QList<QUrl> m_files;
};

void rankAndPick(benchmark::State& state)
{
    const Drag drag(int(state.range(0)));
    const CatchOffers jobs = offers();
    for (auto _ : state) {
        const QList<CatchJob> ranked = CatchRanker::ranked(jobs, drag.files(), std::nullopt, CatchRanker::defaultOrder());
        const QList<NotchChoice> tiles = NotchChoice::pick(ranked, 8);
        benchmark::DoNotOptimize(tiles.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void factsOnly(benchmark::State& state)
{
    const Drag drag(int(state.range(0)));
    for (auto _ : state) {
        const CatchFacts facts(drag.files());
        benchmark::DoNotOptimize(facts.biggest);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void rankGivenFacts(benchmark::State& state)
{
    const CatchOffers jobs = offers();
    const CatchFacts facts(3, 4'000'000, {"heic", "png", "pdf"}, {CatchFacts::Kind::image, CatchFacts::Kind::pdf}, false);
    for (auto _ : state) {
        const QList<NotchChoice> tiles =
            NotchChoice::pick(CatchRanker::ranked(jobs, {}, facts, CatchRanker::defaultOrder()), 8);
        benchmark::DoNotOptimize(tiles.size());
    }
}

} // namespace

BENCHMARK(rankAndPick)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(factsOnly)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rankGivenFacts)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
