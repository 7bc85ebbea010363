// The screenshot framer on a 5120 x 2880 screenshot at unit 2 with the
// default frame and the window title bar (a 5734 x 3558 canvas): the preview
// render, the full-size render, the exporter's PNG of the full-size picture,
// and libvips' own pngsave of the same pixels at its default compression (the
// peer), measured in the same run.

#include "Platform/Image/Vips.h"

#include "Kadrel/Engine/Render.h"
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/Shot/Shot.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/VipsRuntime.h"

#include "bench/support/RunBenchmarks.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A drawn desktop-like screenshot: a wash, panels and many small bars, so the
// PNG encoder has real work to do.
const Kadrel::Shot& shot()
{
    static const Kadrel::Shot made = [] {
        QImage image(5120, 2880, QImage::Format_RGBA8888_Premultiplied);
        QPainter painter(&image);
        QLinearGradient wash(0, 0, 5120, 2880);
        wash.setColorAt(0, QColor(238, 242, 248));
        wash.setColorAt(1, QColor(210, 220, 236));
        painter.fillRect(image.rect(), wash);
        painter.fillRect(0, 0, 720, 2880, QColor(40, 44, 52));
        for (int row = 0; row < 60; ++row)
            painter.fillRect(60, 80 + row * 44, 400 + (row * 37) % 200, 20, QColor(120 + row % 90, 130, 150));
        for (int i = 0; i < 400; ++i)
            painter.fillRect(900 + (i % 20) * 200, 200 + (i / 20) * 130, 150, 30 + (i * 13) % 80,
                             QColor((i * 53) % 255, (i * 97) % 255, (i * 31) % 255));
        painter.end();
        return Kadrel::Shot::fromImage(image, QStringLiteral("bench"), 2);
    }();
    return made;
}

Kadrel::FrameSettings settings()
{
    Kadrel::FrameSettings framed;
    framed.chrome = true;
    return framed;
}

const QImage& fullSize()
{
    static const QImage picture = Kadrel::render(shot(), settings(), 0, true);
    return picture;
}

void BM_FramePreview5K(benchmark::State& state)
{
    shot();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kadrel::render(shot(), settings(), 1800, false));
}

void BM_FrameFull5K(benchmark::State& state)
{
    shot();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kadrel::render(shot(), settings(), 0, true));
    state.counters["width"] = fullSize().width();
    state.counters["height"] = fullSize().height();
}

void BM_ExportPng5K(benchmark::State& state)
{
    const QImage& picture = fullSize();
    for (auto _ : state)
        benchmark::DoNotOptimize(Kadrel::Exporter::encode(picture, QStringLiteral("public.png"), 2));
}

void BM_VipsPngsave5K(benchmark::State& state)
{
    const auto pixels = Platform::ImageBridge::fromQImage(fullSize());
    if (!pixels) {
        state.SkipWithError("the picture could not be handed to libvips");
        return;
    }
    for (auto _ : state) {
        void* buffer = nullptr;
        size_t length = 0;
        pixels->write_to_buffer(".png", &buffer, &length);
        g_free(buffer);
        benchmark::DoNotOptimize(length);
    }
}

} // namespace

BENCHMARK(BM_FramePreview5K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameFull5K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPng5K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsPngsave5K)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Platform::VipsRuntime::ensureStarted();
    return runBenchmarks(argc, argv);
}
