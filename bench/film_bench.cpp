// Frames per second of the promotional film: 60 frames of the "upload"
// scene from the press on the photo (the pointer moving, the island
// opening, the camera gliding, a caption) drawn and piped into ffmpeg
// through the film's encoder; and, as the peer, ffmpeg with the same 24
// arguments encoding those same 60 frames, made beforehand into a raw BGRA
// file. Run on two cores: `taskset -c 0,1 build-bench/bench/film_bench`
// (ffmpeg inherits the cores).

#include "CatchApp/Film/Encoder/Encoder.h"
#include "CatchApp/Film/Maker/FilmMaker.h"
#include "CatchApp/Film/Samples/FilmSamples.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>

namespace {

using namespace CatchApp;

constexpr int kFrames = 60;
constexpr double kFps = 30;
constexpr double kPress = 3.8;

FilmScript benchScript()
{
    const QByteArray json = R"({"fps": 30, "duration": 20, "scene": "upload",
      "lines": [{"say": "Drag it up to the notch.", "start": 3.9, "end": 6.4}],
      "pointer": [{"t": 0, "at": "rest"}, {"t": 1.8, "at": "file"}, {"t": 3.8, "at": "file", "press": true},
                  {"t": 5.4, "at": "zone"}, {"t": 8.0, "at": "tile:photrel.jpg", "release": true}],
      "camera": [{"t": 0, "shot": "wide"}, {"t": 4.2, "shot": "island", "glide": 1.4}]})";
    return *FilmScript::decode(json);
}

struct Scene {
    QTemporaryDir folder;
    QList<DeskItem> items;
};

std::unique_ptr<Scene> makeScene()
{
    auto scene = std::make_unique<Scene>();
    QString error;
    const auto samples = FilmSamples::make("upload", scene->folder.filePath("upload"), &error);
    if (!samples)
        return nullptr;
    for (const auto& sample : *samples)
        scene->items.append({sample.url, FilmMaker::icon(sample.url), sample.extra});
    return scene;
}

// A maker stepped (and drawn small) up to the frame before the press.
std::unique_ptr<FilmMaker> makerAtThePress(const Scene& scene)
{
    auto maker = std::make_unique<FilmMaker>(benchScript(), scene.items);
    const int first = int(kPress * kFps);
    for (int i = 0; i < first; ++i) {
        maker->step(i / kFps);
        maker->frame(i / kFps, false);
    }
    return maker;
}

void BM_FilmFrames(benchmark::State& state)
{
    const auto scene = makeScene();
    if (!scene) {
        state.SkipWithError("the samples could not be made");
        return;
    }
    QTemporaryDir out;
    for (auto _ : state) {
        state.PauseTiming();
        auto maker = makerAtThePress(*scene);
        QString error;
        auto encoder = Encoder::start(out.filePath("film.mp4"), kFps, &error);
        if (!encoder) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        state.ResumeTiming();
        const int first = int(kPress * kFps);
        for (int i = first; i < first + kFrames; ++i) {
            maker->step(i / kFps);
            maker->drawFrame(i / kFps, encoder->canvas());
            encoder->send();
        }
        encoder->finish();
        if (!encoder->ok())
            state.SkipWithError("the encoder failed");
    }
    state.counters["fps"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilmFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_FfmpegRaw(benchmark::State& state)
{
    const auto scene = makeScene();
    if (!scene) {
        state.SkipWithError("the samples could not be made");
        return;
    }
    QTemporaryDir out;
    const QString raw = out.filePath("frames.bgra");
    {
        auto maker = makerAtThePress(*scene);
        QFile file(raw);
        file.open(QIODevice::WriteOnly);
        QImage frame(Encoder::width, Encoder::height, QImage::Format_ARGB32_Premultiplied);
        const int first = int(kPress * kFps);
        for (int i = first; i < first + kFrames; ++i) {
            maker->step(i / kFps);
            frame.fill(Qt::black);
            maker->drawFrame(i / kFps, frame);
            file.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
        }
    }
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    for (auto _ : state) {
        QProcess process;
        process.setStandardInputFile(raw);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(ffmpeg, Encoder::arguments(out.filePath("peer.mp4"), kFps));
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            state.SkipWithError("ffmpeg failed");
    }
    state.counters["fps"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FfmpegRaw)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
