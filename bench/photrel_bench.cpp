// The image converter's notch jobs on a 12-megapixel photo: shrink, make it
// a JPG, and fit it under 200 KB. Each iteration runs the whole job (decode,
// convert, write beside the original) and removes what it made.

#include "Photrel/Jobs/NotchJobs.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"
#include "ToolKit/Jobs/FileJobError.h"

#include "bench/support/RunBenchmarks.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using vips::VImage;

// A 4000 x 3000 photo-like picture: a colour wash with grain, so the
// encoders have real work to do. Made once for all benchmarks.
const QString& photo()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("photo.jpg"));
        Platform::VipsRuntime::ensureStarted();
        const int width = 4000;
        const int height = 3000;
        const VImage xy = VImage::xyz(width, height);
        const VImage wash = (xy.extract_band(0) * (200.0 / width))
                                .bandjoin(xy.extract_band(1) * (160.0 / height))
                                .bandjoin(VImage::black(width, height) + 90);
        auto grain = [&] { return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)); };
        (wash + grain().bandjoin(grain()).bandjoin(grain()) - 128)
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .jpegsave(QFile::encodeName(file).constData(), VImage::option()->set("Q", 92));
        return file;
    }();
    return path;
}

void runJob(benchmark::State& state, const char* id)
{
    const QList<QUrl> files = {QUrl::fromLocalFile(photo())};
    for (auto _ : state) {
        try {
            const auto result = Photrel::NotchJobs::run(QString::fromLatin1(id), files);
            state.PauseTiming();
            for (const QUrl& made : result.files)
                QFile::remove(made.toLocalFile());
            state.ResumeTiming();
        } catch (const ToolKit::FileJobError& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}

void Shrink(benchmark::State& state) { runJob(state, "shrink"); }
void MakeJpg(benchmark::State& state)
{
    // The photo is a JPEG already; the job converts a PNG copy of it.
    static const QString png = [] {
        QString file = photo();
        file.replace(QStringLiteral(".jpg"), QStringLiteral(".png"));
        VImage::new_from_file(QFile::encodeName(photo()).constData())
            .pngsave(QFile::encodeName(file).constData(), VImage::option()->set("compression", 1));
        return file;
    }();
    const QList<QUrl> files = {QUrl::fromLocalFile(png)};
    for (auto _ : state) {
        const auto result = Photrel::NotchJobs::run(QStringLiteral("jpg"), files);
        state.PauseTiming();
        for (const QUrl& made : result.files)
            QFile::remove(made.toLocalFile());
        state.ResumeTiming();
    }
}
void Fit200Kb(benchmark::State& state) { runJob(state, "fit-200kb"); }

} // namespace

BENCHMARK(Shrink)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MakeJpg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Fit200Kb)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
