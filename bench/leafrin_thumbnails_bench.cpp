// The organise grid's page pictures: twenty picture-heavy pages drawn at 360
// pixels through the workbench's thumbnail cache, against pdftoppm drawing
// the same file at the same size, and a picture already cached, which a
// page cell shows in its first paint without waiting for the worker.
#include "Leafrin/Bench/LoadedPdf.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Leafrin/Views/ThumbnailCache.h"

#include "bench/support/RunBenchmarks.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int pages = 20;
constexpr int side = 360;

const QByteArray& picturePdf()
{
    static const QByteArray pdf = Leafrin::SampleDocuments::photoPdf(pages, QSize(1600, 1200), 88);
    return pdf;
}

void thumbnailsThroughTheCache(benchmark::State& state)
{
    const QUuid owner = QUuid::createUuid();
    // The sample is made once, outside the timing.
    const QByteArray& pdf = picturePdf();
    for (auto _ : state) {
        Leafrin::ThumbnailCache cache;
        for (int index = 0; index < pages; ++index)
            cache.request(owner, pdf, std::nullopt, index, side);
        cache.waitForIdle();
        QCoreApplication::processEvents();
        if (cache.count() != pages) {
            state.SkipWithError("not every page was drawn");
            return;
        }
    }
}
BENCHMARK(thumbnailsThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void thumbnailsWithPdftoppm(benchmark::State& state)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) {
        state.SkipWithError("pdftoppm is not installed");
        return;
    }
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("in.pdf"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(picturePdf()) != picturePdf().size()) {
        state.SkipWithError("the sample PDF could not be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        QProcess process;
        process.start(pdftoppm, {QStringLiteral("-scale-to"), QString::number(side), QStringLiteral("-png"), in,
                                 folder.filePath(QStringLiteral("page"))});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("pdftoppm failed");
            return;
        }
    }
}
BENCHMARK(thumbnailsWithPdftoppm)->Unit(benchmark::kMillisecond)->UseRealTime();

// A cached picture is a lookup on the main thread: no worker, no waiting.
void cachedThumbnailLookup(benchmark::State& state)
{
    const QUuid owner = QUuid::createUuid();
    Leafrin::ThumbnailCache cache;
    cache.warm(owner, picturePdf(), std::nullopt, 0, side);
    const QString key = Leafrin::ThumbnailCache::key(owner, 0, side);
    for (auto _ : state) {
        auto picture = cache.cached(key);
        if (!picture) {
            state.SkipWithError("the picture was not cached");
            return;
        }
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(cachedThumbnailLookup);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
