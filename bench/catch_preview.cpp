// From a spotted drag of the user's own 12-megapixel photo to the first frame
// of the island whose tiles show that photo: the real tools answer, the
// photo is decoded once for every tile (shrunk on load), and the island is
// drawn with it. Each catch is a fresh catcher, so no cache helps. The same
// run times `vipsthumbnail -s 512` on the same file and reports the ratio in
// the counter "vs_vipsthumbnail" (the aim: at most 1.3).
//
// shelfThumbnail times the shelf's picture of the same photos, 160 pixels
// on its long side (Platform::ThumbnailService), in each format the photo
// comes in: JPEG, PNG, TIFF in strips, HEIC, GIF and WebP; the "cold" rows with
// the photo's pages dropped from the system's cache first, as a photo
// fresh from a card or another disk is read. Each row also counts the
// processor time of the whole program per picture ("cpu_ms"), which a
// machine busy with other work changes less than the time that passes.
//
// webpBesideVipsthumbnail times a 256-pixel thumbnail of the photo as a
// WebP, and `vipsthumbnail -s 256` on it as a whole process, in turn; the
// counter "vs_vipsthumbnail" is their ratio (for whole processes on both
// sides: bench/thumbnail_once).
#include "Platform/Image/Vips.h"

#include "Platform/Threads/LongTask.h"
#include "bench/support/CatchBench.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Catch;
using CatchBench::Catching;
using CatchBench::folder;
using Event = Platform::MouseMonitor::Event;
using vips::VImage;

namespace {

// A 4000 x 3000 photo with colour washes and grain, so the decoder has real work.
QString photo(const char* suffix)
{
    // Every format's writer: HEIC and GIF are written by modules libvips
    // loads only when asked.
    Platform::VipsRuntime::ensureEveryFormat();
    const QString path = folder().filePath(QStringLiteral("IMG_2041.") + QString::fromLatin1(suffix));
    if (QFile::exists(path))
        return path;
    const int width = 4000;
    const int height = 3000;
    const VImage xy = VImage::xyz(width, height);
    const VImage wash = (xy.extract_band(0) * (200.0 / width))
                            .bandjoin(xy.extract_band(1) * (160.0 / height))
                            .bandjoin(VImage::black(width, height) + 90);
    auto grain = [&] { return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)); };
    const VImage picture = (wash + grain().bandjoin(grain()).bandjoin(grain()) - 128)
                               .cast(VIPS_FORMAT_UCHAR)
                               .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    picture.write_to_file(QFile::encodeName(path).constData());
    return path;
}

double vipsthumbnailSeconds(const QString& path, const QString& tool)
{
    QElapsedTimer timer;
    timer.start();
    QProcess run;
    run.start(tool, {QStringLiteral("-s"), QStringLiteral("512"), path, QStringLiteral("-o"),
                     folder().filePath(QStringLiteral("peer.jpg"))});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void spottedDragToFirstPreview(benchmark::State& state, const char* suffix)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (tool.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (Debian: libvips-tools)");
        return;
    }
    const QString path = photo(suffix);
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Catching catching;
        const double theirs = vipsthumbnailSeconds(path, tool);
        if (theirs < 0) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
        peer += theirs;
        catching.global->send(Event::leftDown);
        catching.board->setFileURLs({QUrl::fromLocalFile(path)});
        QElapsedTimer timer;
        state.ResumeTiming();

        timer.start();
        catching.global->send(Event::leftDragged);
        // Straight on to the notch, where the island opens its tiles.
        catching.screens->at = QPointF(756, 40);
        catching.global->send(Event::leftDragged);
        // The worker's answer comes back through the scheduler, as on the main thread's loop.
        while (!catching.catcher->model().facts().picture) {
            catching.scheduler->flush();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        QImage frame(catching.stage->size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        catching.stage->render(&frame);
        ours += timer.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(frame.constBits());

        state.PauseTiming();
        if (catching.catcher->model().phase() != NotchModel::Phase::open)
            state.SkipWithError("the island did not open its tiles");
        Platform::LongTask::waitForAll();
        catching.scheduler->flush();
        state.ResumeTiming();
    }
    if (peer > 0)
        state.counters["vs_vipsthumbnail"] = ours / peer;
}

// The processor time of the whole program so far, in milliseconds: every
// thread's, libvips's workers too.
double programCpuMs()
{
    rusage used {};
    ::getrusage(RUSAGE_SELF, &used);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(used.ru_utime) + ms(used.ru_stime);
}

// The file's pages dropped from the system's cache, so the next read comes
// from the disk.
bool dropFromCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool dropped = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

void shelfThumbnail(benchmark::State& state, const char* suffix, bool cold)
{
    const QString path = photo(suffix);
    double cpu = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            if (!dropFromCache(path)) {
                state.SkipWithError("the photo could not be dropped from the cache");
                break;
            }
            state.ResumeTiming();
        }
        const double before = programCpuMs();
        const QImage picture = Platform::ThumbnailService::picture(path, 160);
        cpu += programCpuMs() - before;
        if (picture.isNull()) {
            state.SkipWithError("no thumbnail");
            break;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void webpBesideVipsthumbnail(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (tool.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (Debian: libvips-tools)");
        return;
    }
    const QString path = photo("webp");
    double peer = 0;
    double ours = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage picture = Platform::ThumbnailService::picture(path, 256);
        ours += timer.nsecsElapsed() / 1e9;
        if (picture.isNull()) {
            state.SkipWithError("no thumbnail");
            break;
        }
        state.PauseTiming();
        timer.restart();
        QProcess run;
        run.start(tool, {QStringLiteral("-s"), QStringLiteral("256"), path, QStringLiteral("-o"),
                         folder().filePath(QStringLiteral("peer.jpg"))});
        if (!run.waitForFinished(60000) || run.exitCode() != 0) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
        peer += timer.nsecsElapsed() / 1e9;
        state.ResumeTiming();
    }
    if (peer > 0)
        state.counters["vs_vipsthumbnail"] = ours / peer;
}

} // namespace

BENCHMARK_CAPTURE(spottedDragToFirstPreview, jpeg, "jpg")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(spottedDragToFirstPreview, png, "png")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(spottedDragToFirstPreview, heic, "heic")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(shelfThumbnail, jpeg, "jpg", false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, png, "png", false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, tiff, "tif", false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, heic, "heic", false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, gif, "gif", false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, webp, "webp", false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, jpeg_cold, "jpg", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, png_cold, "png", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, tiff_cold, "tif", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, heic_cold, "heic", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, gif_cold, "gif", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(shelfThumbnail, webp_cold, "webp", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(webpBesideVipsthumbnail)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
