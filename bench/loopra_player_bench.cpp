// Times exact seeks of the editor's player to 20 times spread over a
// one-minute 1280 × 720 H.264 movie with a key frame every 250 frames, and
// the same pictures asked of the ffmpeg command
// ("ffmpeg -ss T -i clip.mp4 -frames:v 1 -f null -"). The command's median per
// seek is measured in the same run; the player's time per seek should stay
// at or under it ("ratio" counter).
//
// The movie is drawn and encoded once per run in a temporary folder.

#include "Platform/Media/FfmpegMediaPlayer.h"

#include "bench/support/BenchMovie.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 25;
constexpr int kSeconds = 60;
constexpr int kSeeks = 20;

BenchMovie& source()
{
    static BenchMovie made = [] {
        Platform::RawMovieSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.frameRate = kFps;
        spec.timeScale = kFps;
        // libx264's own key frame interval is 250 frames.
        spec.videoPreset = QStringLiteral("veryfast");
        return BenchMovie(QStringLiteral("clip.mp4"), spec, kSeconds * kFps, [](int i, QImage& picture) {
            QPainter painter(&picture);
            picture.fill(QColor::fromHsv((i * 3) % 360, 150, 180));
            painter.fillRect((i * 7) % (kWidth - 200), (i * 5) % (kHeight - 200), 200, 200, Qt::white);
        });
    }();
    return made;
}

double timeOf(int k) { return (k + 0.5) * kSeconds / kSeeks; }

double ffmpegMedian()
{
    static const double median = [] {
        QList<double> times;
        for (int k = 0; k < kSeeks; ++k) {
            QElapsedTimer clock;
            clock.start();
            QProcess ffmpeg;
            ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(timeOf(k)), "-i", source().path,
                                                    "-frames:v", "1", "-f", "null", "-"});
            ffmpeg.waitForFinished(60000);
            times.append(clock.nsecsElapsed() / 1e9);
        }
        std::sort(times.begin(), times.end());
        return (times[kSeeks / 2 - 1] + times[kSeeks / 2]) / 2;
    }();
    return median;
}

void playerSeeks(benchmark::State& state)
{
    if (!source().ready) {
        state.SkipWithError("no movie");
        return;
    }
    Platform::FfmpegMediaPlayer player;
    player.setItem(source().path);
    double total = 0;
    int seeks = 0;
    for (auto _ : state) {
        for (int k = 0; k < kSeeks; ++k) {
            QElapsedTimer clock;
            clock.start();
            bool done = false;
            player.seek(timeOf(k), [&] { done = true; });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            total += clock.nsecsElapsed() / 1e9;
            ++seeks;
        }
    }
    const double perSeek = total / std::max(seeks, 1);
    state.counters["seek_ms"] = perSeek * 1000;
    state.counters["ffmpeg_median_ms"] = ffmpegMedian() * 1000;
    state.counters["ratio"] = perSeek / ffmpegMedian();
}
BENCHMARK(playerSeeks)->Name("loopra/player/exact-seeks-720p")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
