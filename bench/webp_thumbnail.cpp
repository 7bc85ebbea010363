// A WebP's thumbnail as the shelf and the file views make it
// (Platform::ThumbnailService, 256 pixels on its long side), and libvips's
// own thumbnail of the same file, in this process (VImage::thumbnail, into
// memory) and as a whole process (`vipsthumbnail -s 256`), taken in turn.
// The row's time is ours; "vs_thumbnail" and "vs_vipsthumbnail" are our
// time over theirs, "cpu_vs_thumbnail" our processor time (every thread's)
// over libvips's in this process.
//
// Rows: a 4000 x 3000 photo, still; and animations written as img2webp
// writes them (TestSupport::animatedWebp), whose second frame covers only
// what changed, which libvips does not scale on load: the photo then a
// 100 x 100 change, lossy, at 1600 x 1200 and 4000 x 3000; a 1600 x 1200
// one whose first frame is an 800 x 600 photo inside a clear border; and a
// 6 x 6 first frame at (2000, 1500) on a 4000 x 3000 canvas, lossless.
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/TestPictures.h"

#include "bench/support/RunBenchmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using vips::VImage;

namespace {

constexpr int side = 256;

QTemporaryDir& folder()
{
    static QTemporaryDir made;
    return made;
}

// Colour washes with grain, so the decoder has real work; RGBA.
VImage photo(int width, int height)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage wash = (xy.extract_band(0) * (200.0 / width))
                            .bandjoin(xy.extract_band(1) * (160.0 / height))
                            .bandjoin(VImage::black(width, height) + 90);
    auto grain = [&] { return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)); };
    return (wash + grain().bandjoin(grain()).bandjoin(grain()) - 128)
        .bandjoin_const({255})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The frame with a square of another colour over it.
VImage withSquare(const VImage& frame, int left, int top, int length)
{
    VImage changed = frame.copy().copy_memory();
    changed.draw_rect({250, 30, 60, 255}, left, top, length, length, VImage::option()->set("fill", true));
    return changed;
}

// The file of a row, written once.
QString picture(const char* name)
{
    Platform::VipsRuntime::ensureEveryFormat();
    const QString path = folder().filePath(QString::fromLatin1(name) + QStringLiteral(".webp"));
    if (QFile::exists(path))
        return path;
    const QByteArray kind(name);
    QByteArray bytes;
    if (kind == "still") {
        void* data = nullptr;
        size_t length = 0;
        photo(4000, 3000).extract_band(0, VImage::option()->set("n", 3)).write_to_buffer(".webp", &data, &length);
        bytes = QByteArray(static_cast<const char*>(data), qsizetype(length));
        g_free(data);
    } else if (kind == "animation_1600") {
        const VImage first = photo(1600, 1200).copy_memory();
        bytes = TestSupport::animatedWebp({first, withSquare(first, 700, 500, 100)}, false);
    } else if (kind == "animation_4000") {
        const VImage first = photo(4000, 3000).copy_memory();
        bytes = TestSupport::animatedWebp({first, withSquare(first, 1800, 1400, 100)}, false);
    } else if (kind == "first_frame_inside") {
        const VImage first = photo(800, 600).embed(400, 300, 1600, 1200).copy_memory();
        bytes = TestSupport::animatedWebp({first, withSquare(first, 700, 500, 100)}, false);
    } else if (kind == "speck_4000") {
        const VImage clear = VImage::black(4000, 3000, VImage::option()->set("bands", 4)).cast(VIPS_FORMAT_UCHAR);
        VImage first = clear.copy_memory();
        VImage second = clear.copy_memory();
        first.draw_rect({240, 200, 40, 255}, 2000, 1500, 6, 6, VImage::option()->set("fill", true));
        second.draw_rect({40, 200, 240, 255}, 2000, 1500, 6, 6, VImage::option()->set("fill", true));
        bytes = TestSupport::animatedWebp({first, second}, true);
    }
    return !bytes.isEmpty() && TestSupport::writeFile(path, bytes) ? path : QString();
}

// The processor time of the whole program so far, in milliseconds: every
// thread's, libvips's workers too.
double programCpuMs()
{
    rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(used.ru_utime) + ms(used.ru_stime);
}

void webpThumbnail(benchmark::State& state, const char* name)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (tool.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed (Debian: libvips-tools)");
        return;
    }
    const QString path = picture(name);
    if (path.isEmpty()) {
        state.SkipWithError("the picture could not be written");
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    double ours = 0;
    double oursCpu = 0;
    double theirs = 0;
    double theirsCpu = 0;
    double peer = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        double cpu = programCpuMs();
        timer.start();
        const QImage thumbnail = Platform::ThumbnailService::picture(path, side);
        ours += timer.nsecsElapsed() / 1e9;
        oursCpu += programCpuMs() - cpu;
        if (thumbnail.isNull()) {
            state.SkipWithError("no thumbnail");
            break;
        }
        state.PauseTiming();
        cpu = programCpuMs();
        timer.restart();
        const VImage own = VImage::thumbnail(file.constData(), side, VImage::option()->set("height", side)
                                                                         ->set("size", VIPS_SIZE_DOWN))
                               .copy_memory();
        theirs += timer.nsecsElapsed() / 1e9;
        theirsCpu += programCpuMs() - cpu;
        benchmark::DoNotOptimize(own.get_image());
        timer.restart();
        QProcess run;
        run.start(tool, {QStringLiteral("-s"), QString::number(side), path, QStringLiteral("-o"),
                         folder().filePath(QStringLiteral("peer.png"))});
        if (!run.waitForFinished(60000) || run.exitCode() != 0) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
        peer += timer.nsecsElapsed() / 1e9;
        state.ResumeTiming();
    }
    if (theirs > 0 && theirsCpu > 0 && peer > 0) {
        state.counters["vs_thumbnail"] = ours / theirs;
        state.counters["cpu_vs_thumbnail"] = oursCpu / theirsCpu;
        state.counters["vs_vipsthumbnail"] = ours / peer;
    }
}

} // namespace

BENCHMARK_CAPTURE(webpThumbnail, still, "still")->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(webpThumbnail, animation_1600, "animation_1600")->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(webpThumbnail, animation_4000, "animation_4000")->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(webpThumbnail, first_frame_inside, "first_frame_inside")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK_CAPTURE(webpThumbnail, speck_4000, "speck_4000")->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
