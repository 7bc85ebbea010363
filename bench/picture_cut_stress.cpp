// Stress: PNGs cut by another thread while ImageLoad::stored reads them,
// read after read. Each read must end with the picture whole or with none,
// never another picture, and the program must live through all of them:
// libvips 8.14 ended it now and then (its assertion (!pool->stop) in
// vips_worker_allocate, signal 6, about once in 1.3 million reads) when a
// read failed under its workers. Not a timing: the counters are the result.
//
//   build-bench/bench/picture_cut_stress --benchmark_min_time=600
//   VIPS_CONCURRENCY=32 build-bench/bench/picture_cut_stress --benchmark_min_time=600
//
// Reads counts every read; whole, unreadable and other how each ended
// (other, a picture that is not the file's, must stay 0).

#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"

#include "bench/support/RunBenchmarks.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <unistd.h>

namespace {

using vips::VImage;

// A grainy picture, so the PNG holds it in many bytes and decoding takes a
// while for the cut to land in.
VImage grain(int width, int height)
{
    const auto noise = [&](int seed) {
        return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 40.0)->set("mean", 128.0)->set("seed", seed));
    };
    return noise(1).bandjoin(noise(2)).bandjoin(noise(3)).cast(VIPS_FORMAT_UCHAR).copy(
        VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray pngOf(const VImage& picture)
{
    void* data = nullptr;
    size_t length = 0;
    picture.write_to_buffer(".png", &data, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    g_free(data);
    return bytes;
}

bool samePixels(const VImage& a, const VImage& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands()
        && (a.cast(VIPS_FORMAT_INT) - b.cast(VIPS_FORMAT_INT)).abs().max() == 0;
}

void pngCutWhileRead(benchmark::State& state)
{
    if (!Platform::VipsRuntime::ensureStarted()) {
        state.SkipWithError("libvips did not start");
        return;
    }
    const VImage picture = grain(int(state.range(0)), int(state.range(0)) * 3 / 4).copy_memory();
    const QByteArray bytes = pngOf(picture);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cut.png"));
    const QByteArray name = QFile::encodeName(path);
    // An uncut read, timed: the cutter waits up to a little longer than
    // that, so its cuts land all through the read, most of them while the
    // pixels are decoded.
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("could not write the picture");
            return;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    if (!Platform::ImageLoad::stored(path)) {
        state.SkipWithError("the whole picture does not read");
        return;
    }
    const auto readTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> wait(0, int(readTime.count() * 5 / 4));
    std::uniform_int_distribution<qsizetype> cutAt(0, bytes.size() - 1);
    qint64 whole = 0;
    qint64 unreadable = 0;
    qint64 other = 0;
    for (auto _ : state) {
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
                state.SkipWithError("could not write the picture");
                return;
            }
        }
        const auto after = std::chrono::microseconds(wait(random));
        const off_t length = off_t(cutAt(random));
        std::thread cutter([&] {
            std::this_thread::sleep_for(after);
            if (::truncate(name.constData(), length) != 0)
                std::perror("truncate");
        });
        const auto read = Platform::ImageLoad::stored(path);
        cutter.join();
        if (!read)
            ++unreadable;
        else if (samePixels(*read, picture))
            ++whole;
        else
            ++other;
    }
    state.counters["reads"] = double(whole + unreadable + other);
    state.counters["whole"] = double(whole);
    state.counters["unreadable"] = double(unreadable);
    state.counters["other"] = double(other);
}

} // namespace

BENCHMARK(pngCutWhileRead)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
