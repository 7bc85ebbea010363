// The annotation editor's hidden-region blur of a 1000 x 800 region at unit 1
// (radius 48), libvips' gaussblur of the same region with sigma 24 (the radius
// halved; the peer), measured in the same run, and the rendering of a
// 2880 x 1800 sheet at unit 2 with twenty marks of every kind and two hidden
// regions whose patches are already cached.

#include "Platform/Image/Vips.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Drawing/PatchFilters.h"
#include "Inkwen/Model/Sheet.h"
#include "Inkwen/Picture/Bitmap.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/VipsRuntime.h"

#include "bench/support/RunBenchmarks.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace Inkwen;

QImage drawn(int width, int height)
{
    QImage image(width, height, Picture::format);
    QPainter painter(&image);
    QLinearGradient wash(0, 0, width, height);
    wash.setColorAt(0, QColor(238, 242, 248));
    wash.setColorAt(1, QColor(40, 60, 90));
    painter.fillRect(image.rect(), wash);
    for (int i = 0; i < 300; ++i)
        painter.fillRect((i * 97) % width, (i * 61) % height, 120, 24, QColor((i * 53) % 255, (i * 97) % 255, (i * 31) % 255));
    return image;
}

const Bitmap& region()
{
    static const Bitmap bitmap = *Bitmap::from(drawn(1000, 800));
    return bitmap;
}

void BM_BlurPatch1000x800(benchmark::State& state)
{
    const double radius = PatchFilters::blurRadius(1000, 800, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PatchFilters::blur(region(), radius));
    state.counters["radius"] = radius;
}

void BM_VipsGaussblur1000x800(benchmark::State& state)
{
    const auto image = region().makeImage();
    const auto pixels = image ? Platform::ImageBridge::fromQImage(*image) : std::nullopt;
    if (!pixels) {
        state.SkipWithError("the region could not be handed to libvips");
        return;
    }
    const double sigma = PatchFilters::blurRadius(1000, 800, 1) / 2;
    for (auto _ : state) {
        vips::VImage blurred = pixels->gaussblur(sigma).cast(VIPS_FORMAT_UCHAR).copy_memory();
        benchmark::DoNotOptimize(blurred.width());
    }
}

Sheet markedUp()
{
    Sheet sheet;
    sheet.picture = Picture{Picture::nextID(), drawn(2880, 1800), 2, true};
    int n = 0;
    const auto add = [&](MarkKind kind, QList<QPointF> points, QString text = {}, double size = 0) {
        Mark mark;
        mark.kind = kind;
        mark.style = MarkStyle::standard(kind);
        mark.style.color = MarkColors::all()[n++ % 8];
        mark.points = std::move(points);
        mark.text = std::move(text);
        mark.size = size;
        sheet.add(mark);
    };
    for (int i = 0; i < 20; ++i) {
        const double x = 60 + (i % 5) * 540, y = 60 + (i / 5) * 420;
        for (MarkKind kind : MarkKinds::all()) {
            if (MarkKinds::hides(kind))
                continue;
            switch (kind) {
            case MarkKind::text: add(kind, {{x, y + 300}}, QStringLiteral("Look here"), 40); break;
            case MarkKind::step: add(kind, {{x + 400, y + 40}}, {}, 30); break;
            case MarkKind::pen: add(kind, {{x, y + 200}, {x + 60, y + 240}, {x + 120, y + 190}, {x + 200, y + 250}}); break;
            default: add(kind, {{x, y}, {x + 300, y + 160}}); break;
            }
        }
    }
    add(MarkKind::blur, {{100, 1400}, {1100, 1700}});
    add(MarkKind::pixelate, {{1500, 1400}, {2700, 1750}});
    return sheet;
}

void BM_RenderSheet2880x1800(benchmark::State& state)
{
    const Sheet sheet = markedUp();
    PatchCache patches;
    sheet.render(patches);  // the two patches are made once, as on screen
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.render(patches));
    state.counters["marks"] = double(sheet.marks.size());
}

} // namespace

BENCHMARK(BM_BlurPatch1000x800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsGaussblur1000x800)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderSheet2880x1800)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Platform::VipsRuntime::ensureStarted();
    return runBenchmarks(argc, argv);
}
