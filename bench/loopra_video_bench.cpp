// Times making an MP4 of a one-minute 1080p movie (30 fps, with sound) with
// the video engine, and the same with the ffmpeg command given the same codec
// settings: libx264 "medium", High profile, the planned average bit rate, a key
// frame every 4 s, BT.709, AAC 44.1 kHz stereo, header at the front.
//
// The movie is drawn and encoded once per run in a temporary folder.

#include "Loopra/LoopraTool.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include "Platform/Media/VideoFrameReader.h"

#include "bench/support/BenchMovie.h"

#include <QGuiApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
// One minute; KESP_BENCH_SECONDS shortens it for a quick try of the program itself.
int seconds()
{
    static const int value = qEnvironmentVariableIsSet("KESP_BENCH_SECONDS") ? qEnvironmentVariableIntValue("KESP_BENCH_SECONDS") : 60;
    return value > 0 ? value : 60;
}

// A moving gradient with a bouncing block and a ticking counter, over a tone.
BenchMovie& source()
{
    static BenchMovie made = [] {
        Platform::RawMovieSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.frameRate = kFps;
        spec.timeScale = kFps;
        spec.videoPreset = QStringLiteral("veryfast");
        spec.sampleRate = 44100;
        spec.channels = 2;
        const auto draw = [](int i, QImage& picture) {
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, kWidth, kHeight);
            gradient.setColorAt(0, QColor::fromHsv((i * 2) % 360, 160, 200));
            gradient.setColorAt(1, QColor::fromHsv((i * 2 + 180) % 360, 160, 120));
            painter.fillRect(picture.rect(), gradient);
            const int x = static_cast<int>((std::sin(i / 25.0) * 0.5 + 0.5) * (kWidth - 300));
            const int y = static_cast<int>((std::cos(i / 19.0) * 0.5 + 0.5) * (kHeight - 300));
            painter.fillRect(x, y, 300, 300, Qt::white);
            painter.setPen(Qt::black);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 80));
            painter.drawText(QRect(x, y, 300, 300), Qt::AlignCenter, QString::number(i));
        };
        const auto tone = [](int i, std::vector<float>& samples) {
            const int samplesPerFrame = static_cast<int>(samples.size() / 2);
            for (int k = 0; k < samplesPerFrame; ++k) {
                const double t = static_cast<double>(i * samplesPerFrame + k) / 44100;
                samples[2 * k] = samples[2 * k + 1] = static_cast<float>(0.2 * std::sin(2 * M_PI * 440 * t));
            }
        };
        return BenchMovie(QStringLiteral("minute.mov"), spec, seconds() * kFps, draw, tone);
    }();
    return made;
}

Loopra::MP4Settings settings() { return Loopra::LoopraTool::mp4Settings(); }

void engineMp4(benchmark::State& state)
{
    BenchMovie& s = source();
    if (!s.ready) {
        state.SkipWithError("no source movie");
        return;
    }
    const auto clip = Loopra::Clip::load(QUrl::fromLocalFile(s.path));
    if (!clip) {
        state.SkipWithError(qPrintable(clip.failure().message()));
        return;
    }
    const QUrl out = QUrl::fromLocalFile(s.folder.filePath(QStringLiteral("engine.mp4")));
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto result = Loopra::MP4Export::exportFile(clip.value(), Loopra::Selection::whole(clip.value()),
                                                          settings(), out, {});
        if (!result) {
            state.SkipWithError(qPrintable(result.failure().message()));
            return;
        }
        bytes = result->bytes;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["frames/s"] = benchmark::Counter(seconds() * kFps, benchmark::Counter::kIsIterationInvariantRate);
}

void ffmpegCommand(benchmark::State& state)
{
    BenchMovie& s = source();
    if (!s.ready) {
        state.SkipWithError("no source movie");
        return;
    }
    const auto clip = Loopra::Clip::load(QUrl::fromLocalFile(s.path));
    if (!clip) {
        state.SkipWithError(qPrintable(clip.failure().message()));
        return;
    }
    const Loopra::MP4Plan plan = Loopra::MP4Export::plan(clip.value(), Loopra::Selection::whole(clip.value()), settings(), true);
    const QString out = s.folder.filePath(QStringLiteral("command.mp4"));
    const QStringList arguments = {
        QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), s.path,
        QStringLiteral("-vf"),
        QStringLiteral("scale=%1:%2:flags=bicubic:out_color_matrix=bt709:out_range=tv,format=yuv420p,setsar=1,fps=%3")
            .arg(plan.width)
            .arg(plan.height)
            .arg(plan.fps),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("medium"),
        QStringLiteral("-profile:v"), QStringLiteral("high"), QStringLiteral("-b:v"), QString::number(plan.videoBitRate),
        QStringLiteral("-g"), QString::number(4 * plan.fps), QStringLiteral("-color_primaries"), QStringLiteral("bt709"),
        QStringLiteral("-color_trc"), QStringLiteral("bt709"), QStringLiteral("-colorspace"), QStringLiteral("bt709"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QString::number(plan.audioBitRate),
        QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"),
        QStringLiteral("-movflags"), QStringLiteral("+faststart"), out,
    };
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
            state.SkipWithError(qPrintable(QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(QFile(out).size());
    state.counters["frames/s"] = benchmark::Counter(seconds() * kFps, benchmark::Counter::kIsIterationInvariantRate);
}

// The GIF side's way in: 48 upright pictures at 480 wide, in order.
void frameReader(benchmark::State& state)
{
    BenchMovie& s = source();
    if (!s.ready) {
        state.SkipWithError("no source movie");
        return;
    }
    QList<double> times;
    for (int i = 0; i < 48; ++i)
        times.append(i / 15.0);
    for (auto _ : state) {
        auto reader = Platform::VideoFrameReader::open(s.path);
        if (!reader) {
            state.SkipWithError("cannot open the movie");
            return;
        }
        int read = 0;
        reader->read(times, QRectF(0, 0, kWidth, kHeight), QSize(480, 270), [&](int, std::optional<QImage> picture) {
            read += picture ? 1 : 0;
            return true;
        });
        benchmark::DoNotOptimize(read);
    }
}

BENCHMARK(engineMp4)->Name("loopra/mp4/engine/1080p")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(ffmpegCommand)->Name("loopra/mp4/ffmpeg-command/1080p")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(frameReader)->Name("loopra/frames/480w-48")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the font machinery of a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
