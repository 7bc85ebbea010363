// Our GIF engine against FFmpeg's two-pass palette filters (palettegen, then
// paletteuse) on the same generated frames. Each run reports the file size,
// the time, and two colour-error figures measured on the decoded GIF (libvips):
// the mean RGB distance per pixel, and the same after a 3 × 3 blur of both
// pictures, which is closer to what the eye sees of dithered areas.
//
//   cmake --preset bench && cmake --build build-bench --target loopra_gif_bench
//   build-bench/bench/loopra_gif_bench
#include "Platform/Image/Vips.h"

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/FrameQuantizer.h"
#include "Loopra/Gif/GIFEncoder.h"
#include "Loopra/Gif/GIFExport.h"
#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/Gif/GIFSettings.h"
#include "Loopra/Gif/LZWCoder.h"
#include "Loopra/Gif/Quantizer.h"
#include "Loopra/Video/Clip.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Media/RawMovieWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

using namespace Loopra;

namespace {

constexpr int sceneWidth = 480;
constexpr int sceneHeight = 270;
constexpr int sceneFps = 15;
constexpr int sceneFrames = 45;

enum class Kind { screen, camera };

struct Scene {
    Kind kind;
    int width = sceneWidth;
    int height = sceneHeight;
    QList<QImage> pictures;
    QList<QByteArray> frames; // RGBX
    QList<int> delays;
};

QByteArray rgbxOf(const QImage& image)
{
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    QByteArray bytes;
    for (int y = 0; y < rgbx.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgbx.constScanLine(y)), qsizetype(rgbx.width()) * 4);
    return bytes;
}

// A screen recording: flat panels and rows of "text" blocks, a window dragged
// across, a pointer, a row that changes now and then.
QImage screenPicture(int index)
{
    QImage image(sceneWidth, sceneHeight, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 242));
    QPainter p(&image);
    p.fillRect(0, 0, sceneWidth, 22, QColor(40, 44, 52));
    p.fillRect(0, 22, 110, sceneHeight, QColor(52, 58, 70));
    for (int row = 0; row < 12; ++row)
        for (int word = 0; word < 6; ++word)
            p.fillRect(124 + word * 56, 36 + row * 18, 20 + (row * 7 + word * 13) % 30, 8,
                       (row == (index / 6) % 12) ? QColor(30, 110, 220) : QColor(70, 72, 80));
    const int x = 140 + (index * 4) % 200;
    const int y = 60 + (index * 2) % 100;
    p.fillRect(x + 4, y + 4, 200, 120, QColor(0, 0, 0, 50));
    QLinearGradient title(x, y, x, y + 24);
    title.setColorAt(0, QColor(250, 250, 252));
    title.setColorAt(1, QColor(214, 218, 226));
    p.fillRect(x, y, 200, 24, title);
    p.fillRect(x, y + 24, 200, 96, Qt::white);
    p.setBrush(QColor(255, 95, 86));
    p.setPen(Qt::NoPen);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawEllipse(QPointF(x + 12, y + 12), 5, 5);
    QRadialGradient photo(x + 100, y + 70, 60);
    photo.setColorAt(0, QColor(250, 200, 90));
    photo.setColorAt(1, QColor(40, 90, 160));
    p.fillRect(x + 10, y + 32, 180, 80, photo);
    p.setBrush(Qt::black);
    const QPointF tip(x + 150 + (index % 5) * 3, y + 60);
    const QPointF arrow[3] = {tip, tip + QPointF(0, 16), tip + QPointF(11, 11)};
    p.drawPolygon(arrow, 3);
    return image;
}

// A camera-like picture: soft light, big moving shapes and grain.
QImage cameraPicture(int index)
{
    QImage image(sceneWidth, sceneHeight, QImage::Format_RGB32);
    QRandomGenerator grain(quint32(index + 7));
    const double t = index / double(sceneFps);
    for (int y = 0; y < sceneHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < sceneWidth; ++x) {
            const double u = x / double(sceneWidth);
            const double v = y / double(sceneHeight);
            const int noise = int(grain.bounded(9)) - 4;
            const int r = int(90 + 120 * u + 30 * std::sin(6 * v + t)) + noise;
            const int g = int(120 + 80 * v + 25 * std::cos(5 * u - t)) + noise;
            const int b = int(200 - 110 * u * v) + noise;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRadialGradient ball(QPointF(120 + 150 * std::sin(t), 150), 60);
    ball.setColorAt(0, QColor(255, 230, 120));
    ball.setColorAt(1, QColor(200, 60, 30));
    p.setBrush(ball);
    p.drawEllipse(QPointF(120 + 150 * std::sin(t), 150), 55, 55);
    p.setBrush(QColor(30, 140, 80, 200));
    p.drawRoundedRect(QRectF(300 - 40 * t, 40 + 20 * t, 120, 70), 12, 12);
    return image;
}

const Scene& scene(Kind kind)
{
    static std::map<Kind, Scene> scenes;
    auto found = scenes.find(kind);
    if (found != scenes.end())
        return found->second;
    Scene made;
    made.kind = kind;
    const double seconds = double(sceneFrames) / sceneFps;
    const GIFPlan plan = GIFPlan::make(QRectF(0, 0, sceneWidth, sceneHeight), 10.0, 0.0, seconds, sceneFps, 0, 1.0);
    made.delays = plan.delays;
    for (int i = 0; i < sceneFrames; ++i) {
        made.pictures.append(kind == Kind::screen ? screenPicture(i) : cameraPicture(i));
        made.frames.append(rgbxOf(made.pictures.last()));
    }
    return scenes.emplace(kind, std::move(made)).first->second;
}

const char* nameOf(Kind kind)
{
    return kind == Kind::screen ? "screen" : "camera";
}

// Our engine as the export runs it: a palette from at most 24 samples no
// wider than 320 pixels, then every frame through the encoder.
QByteArray encodeOurs(const Scene& s, GIFSettings::Quality quality, bool dither, int parallelFrames = 0)
{
    const QList<int> samples = GIFExport::paletteSampleIndices(int(s.frames.size()));
    const QSize sampleSize = GIFExport::sampleSize(s.width, s.height, GIFExport::paletteSampleWidth);
    ColorHistogram histogram;
    for (int index : samples)
        histogram.add(rgbxOf(s.pictures[index].scaled(sampleSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                      1);
    const Palette palette = Quantizer::palette(histogram, std::min(GIFSettings::colors(quality), 255));
    GIFEncoder encoder(s.width, s.height, palette, GIFEncoder::tolerances[size_t(quality)], dither, false);
    if (parallelFrames > 0)
        encoder.setParallelFrames(parallelFrames);
    encoder.start(0);
    for (int i = 0; i < s.frames.size(); ++i)
        encoder.add(s.frames[i], s.delays[i]);
    encoder.finish();
    return encoder.data();
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString rawInput(const Scene& s)
{
    const QString path = scratch().filePath(QStringLiteral("%1.raw").arg(nameOf(s.kind)));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        for (const QByteArray& frame : s.frames)
            file.write(frame);
    }
    return path;
}

bool runFFmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// FFmpeg's two passes: palettegen writes a palette picture, paletteuse maps
// every frame to it.
QByteArray encodeFFmpeg(const Scene& s, const QString& gen, const QString& use)
{
    const QString input = rawInput(s);
    const QString size = QStringLiteral("%1x%2").arg(s.width).arg(s.height);
    const QStringList source{"-f", "rawvideo", "-pix_fmt", "rgb0", "-s", size, "-r", QString::number(sceneFps),
                             "-i", input};
    const QString palette = scratch().filePath("palette.png");
    const QString out = scratch().filePath("ffmpeg.gif");
    if (!runFFmpeg(source + QStringList{"-vf", "palettegen" + gen, "-frames:v", "1", palette}))
        return {};
    if (!runFFmpeg(source + QStringList{"-i", palette, "-lavfi", "[0:v][1:v]paletteuse" + use, out}))
        return {};
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage blurred(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int sum[3] = {0, 0, 0};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    const int yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= image.width() || yy >= image.height())
                        continue;
                    const QRgb p = image.pixel(xx, yy);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    ++n;
                }
            out.setPixel(x, y, qRgb(sum[0] / n, sum[1] / n, sum[2] / n));
        }
    return out;
}

double meanError(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int dr = qRed(p) - qRed(q);
            const int dg = qGreen(p) - qGreen(q);
            const int db = qBlue(p) - qBlue(q);
            total += std::sqrt(double(dr * dr + dg * dg + db * db));
        }
    return total / (double(a.width()) * a.height());
}

struct Errors {
    double plain = -1;
    double blurred = -1;
};

// Decodes the GIF and compares, for every source frame, the picture shown at
// the middle of its time with the source.
Errors colourError(const Scene& s, const QByteArray& gif)
{
    Errors errors;
    if (gif.isEmpty() || !Platform::VipsRuntime::ensureStarted())
        return errors;
    try {
        vips::VImage all = vips::VImage::new_from_buffer(gif.constData(), size_t(gif.size()), "",
                                                         vips::VImage::option()->set("n", -1));
        const int pageHeight = vips_image_get_page_height(all.get_image());
        vips::VImage rgb = all.extract_band(0, vips::VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR);
        size_t length = 0;
        uchar* memory = static_cast<uchar*>(rgb.write_to_memory(&length));
        const QList<int> delays = [&] {
            QList<int> list;
            for (int ms : all.get_array_int("delay"))
                list.append(ms / 10);
            return list;
        }();
        QList<int> starts{0};
        for (int d : delays)
            starts.append(starts.last() + d);
        double sumPlain = 0;
        double sumBlurred = 0;
        int sourceTime = 0;
        for (int i = 0; i < s.pictures.size(); ++i) {
            const double middle = sourceTime + s.delays[i] / 2.0;
            sourceTime += s.delays[i];
            int page = 0;
            while (page + 1 < delays.size() && starts[page + 1] <= middle)
                ++page;
            QImage shown(all.width(), pageHeight, QImage::Format_RGB888);
            for (int y = 0; y < pageHeight; ++y)
                memcpy(shown.scanLine(y), memory + (size_t(page) * pageHeight + y) * all.width() * 3,
                       size_t(all.width()) * 3);
            const QImage source = s.pictures[i].convertToFormat(QImage::Format_RGB32);
            const QImage decoded = shown.convertToFormat(QImage::Format_RGB32);
            sumPlain += meanError(decoded, source);
            sumBlurred += meanError(blurred(decoded), blurred(source));
        }
        g_free(memory);
        errors.plain = sumPlain / s.pictures.size();
        errors.blurred = sumBlurred / s.pictures.size();
    } catch (const vips::VError&) {
    }
    return errors;
}

void report(benchmark::State& state, const Scene& s, const QByteArray& gif)
{
    const Errors errors = colourError(s, gif);
    state.counters["bytes"] = double(gif.size());
    state.counters["error"] = errors.plain;
    state.counters["error_blur"] = errors.blurred;
    state.counters["frames/s"] =
        benchmark::Counter(double(s.frames.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void ours(benchmark::State& state, Kind kind, GIFSettings::Quality quality, bool dither, int parallelFrames)
{
    const Scene& s = scene(kind);
    QByteArray gif;
    for (auto _ : state)
        benchmark::DoNotOptimize(gif = encodeOurs(s, quality, dither, parallelFrames));
    report(state, s, gif);
}

void ffmpeg(benchmark::State& state, Kind kind, const char* gen, const char* use)
{
    const Scene& s = scene(kind);
    rawInput(s);
    QByteArray gif;
    for (auto _ : state)
        benchmark::DoNotOptimize(gif = encodeFFmpeg(s, QString::fromLatin1(gen), QString::fromLatin1(use)));
    if (gif.isEmpty())
        state.SkipWithError("ffmpeg failed (is the ffmpeg command installed?)");
    report(state, s, gif);
}

// The stages on their own, per 480 × 270 frame.
void quantise(benchmark::State& state)
{
    const Scene& s = scene(Kind::camera);
    ColorHistogram histogram;
    for (int i = 0; i < 24; ++i)
        histogram.add(s.frames[i], 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Quantizer::palette(histogram, 255));
}

Palette cameraPalette()
{
    const Scene& s = scene(Kind::camera);
    ColorHistogram histogram;
    for (const QByteArray& frame : s.frames)
        histogram.add(frame, 3);
    return Quantizer::palette(histogram, 255);
}

void mapFrame(benchmark::State& state, bool dither)
{
    const Scene& s = scene(Kind::camera);
    PaletteMapper mapper(cameraPalette());
    FrameQuantizer quantizer(s.width, s.height, &mapper, dither);
    QByteArray indices(qsizetype(s.width) * s.height, '\0');
    int i = 0;
    for (auto _ : state) {
        quantizer.quantize(s.frames[i++ % s.frames.size()], nullptr,
                           [&](int p, int index) { indices[p] = char(index); });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.width * s.height);
}

void codeFrame(benchmark::State& state)
{
    const Scene& s = scene(Kind::camera);
    PaletteMapper mapper(cameraPalette());
    FrameQuantizer quantizer(s.width, s.height, &mapper, true);
    QByteArray indices(qsizetype(s.width) * s.height, '\0');
    quantizer.quantize(s.frames[0], nullptr, [&](int p, int index) { indices[p] = char(index); });
    LZWCoder coder;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray block = coder.encode(reinterpret_cast<const uchar*>(indices.constData()), indices.size(), 8);
        bytes = block.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * indices.size());
    state.counters["bytes"] = double(bytes);
}

// A movie on disk through the whole export and the estimate.
QString movie()
{
    const QString path = scratch().filePath("movie.mp4");
    if (QFile::exists(path))
        return path;
    Platform::RawMovieSpec spec;
    spec.width = 960;
    spec.height = 540;
    spec.frameRate = 30;
    spec.timeScale = 30;
    auto writer = Platform::RawMovieWriter::create(path, spec);
    if (!writer)
        return {};
    for (int i = 0; i < 90; ++i)
        writer->addFrame(screenPicture(i).scaled(960, 540), i);
    return writer->finish() ? path : QString();
}

void exportMovie(benchmark::State& state)
{
    auto clip = Clip::load(QUrl::fromLocalFile(movie()));
    if (!clip) {
        state.SkipWithError("no movie");
        return;
    }
    GIFSettings settings;
    settings.width = 640;
    const QUrl to = QUrl::fromLocalFile(scratch().filePath("export.gif"));
    qint64 bytes = 0;
    for (auto _ : state) {
        auto result = GIFExport::exportGIF(clip.value(), Selection::whole(clip.value()), settings, to);
        bytes = result ? result->bytes : 0;
    }
    state.counters["bytes"] = double(bytes);
}

void estimateMovie(benchmark::State& state)
{
    auto clip = Clip::load(QUrl::fromLocalFile(movie()));
    if (!clip) {
        state.SkipWithError("no movie");
        return;
    }
    auto estimate = [&](bool dither) {
        auto answer = GIFExport::estimate(clip.value(), Selection::whole(clip.value()), 15, 640,
                                          GIFSettings::Quality::good, dither, 1.0);
        return answer ? answer->bytes : 0;
    };
    estimate(true); // reads the samples into the cache
    bool dither = false;
    for (auto _ : state) {
        // Only the dithering changes, as when the user flips it: the samples come from the cache.
        dither = !dither;
        benchmark::DoNotOptimize(estimate(dither));
    }
    state.counters["bytes"] = double(estimate(true));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Platform::VipsRuntime::ensureStarted();
    for (Kind kind : {Kind::screen, Kind::camera}) {
        const std::string name = nameOf(kind);
        benchmark::RegisterBenchmark(("ours/" + name + "/good").c_str(), ours, kind, GIFSettings::Quality::good, true,
                                     0)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ours/" + name + "/good-one-thread").c_str(), ours, kind,
                                     GIFSettings::Quality::good, true, 1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ours/" + name + "/small").c_str(), ours, kind, GIFSettings::Quality::small, true,
                                     0)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ours/" + name + "/good-plain").c_str(), ours, kind, GIFSettings::Quality::good,
                                     false, 0)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ffmpeg/" + name + "/defaults").c_str(), ffmpeg, kind, "", "")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("ffmpeg/" + name + "/diff-rectangle").c_str(), ffmpeg, kind,
                                     "=stats_mode=diff", "=diff_mode=rectangle")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("stages/quantise-24-frames", quantise)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("stages/map-frame", mapFrame, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("stages/dither-frame", mapFrame, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("stages/lzw-frame", codeFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("movie/export-960x540-to-640", exportMovie)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("movie/estimate-cached", estimateMovie)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
