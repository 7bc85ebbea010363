// How long one frame of the island takes to draw. While the pointer moves
// over the open island the panel redraws on every display refresh, so a
// frame of the open grid with an aimed tile (the heaviest face: eight tiles,
// one lifted with its shadows) must draw well inside 16 ms, at one and at two
// device pixels a point.
#include "Catch/Island/GridFace.h"
#include "Catch/Island/IslandBody.h"
#include "Catch/Island/LiquidLayer.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Platform/Time/ManualClock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Catch;

namespace {

using ToolKit::FileJob;

CatchJob job(const char* id, const char* title, std::optional<QString> family = {}, std::optional<QString> option = {})
{
    return CatchJob("photrel", FileJob(id, title, "photo", false, family, option, false), 0);
}

// A drawn photo and eight tiles of the kinds a photo gets.
struct Scene {
    Platform::ManualClock clock;
    NotchModel model;
    std::unique_ptr<NotchMotion> motion;
    std::unique_ptr<NotchStage> stage;

    Scene()
    {
        auto photo = std::make_shared<QImage>(480, 360, QImage::Format_RGB32);
        QPainter p(photo.get());
        QLinearGradient sky(0, 0, 0, 360);
        sky.setColorAt(0, QColor(28, 48, 102));
        sky.setColorAt(1, QColor(252, 190, 128));
        p.fillRect(photo->rect(), sky);
        p.end();
        FileFacts facts;
        facts.name = "IMG_2041.HEIC";
        facts.line = "HEIC photo · 3 MB";
        facts.bytes = 3'000'000;
        facts.ext = "heic";
        facts.picture = photo;
        const QList<CatchJob> fit{job("fit-50kb", "Under 50 KB", "fit", "50 KB"),
                                  job("fit-200kb", "Under 200 KB", "fit", "200 KB"),
                                  job("fit-1mb", "Under 1 MB", "fit", "1 MB")};
        const QList<NotchChoice> choices{
            {job("jpg", "Make it a JPG"), {}},     {job("shrink", "Make it smaller"), {}},
            {job("cutout", "Cut it out"), {}},     {CatchJob("lexmond", FileJob("read", "Copy the words", "photo", false, {}, {}, false), 0), {}},
            {fit[1], fit},                         {job("resize-1280", "1280 px wide"), {}},
            {job("strip", "Remove the place"), {}}, {CatchJob("kadrel", FileJob("open", "Frame it", "photo", false, {}, {}, false), 0), {}},
        };
        model.flat = true;
        model.setNotch(NotchSpot{QSizeF(190, 32), true});
        model.setFacts(facts);
        model.setChoices(choices);
        model.setDealt(true);
        model.setHovered(2);
        model.setLean(QSizeF(0.2, -0.14));
        motion = std::make_unique<NotchMotion>(model.notch(), clock, false);
        motion->place(640, 384, std::nullopt);
        stage = std::make_unique<NotchStage>(model, *motion);
    }
};

QImage canvas(qreal scale)
{
    QImage image((NotchLayout::panel * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    return image;
}

void OpenIslandFrame(benchmark::State& state)
{
    Scene scene;
    QImage image = canvas(state.range(0));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene.stage->draw(painter);
    }
}
BENCHMARK(OpenIslandFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// While the pointer trembles on the aimed tile of the island at rest, a
// refresh draws only that tile, with its shadows, over a picture of the rest
// (NotchStage's underlay), in the tile's own area.
void AimedTileFrame(benchmark::State& state)
{
    Scene scene;
    const qreal scale = state.range(0);
    IslandBody body;
    IslandTime& time = scene.stage->time();
    QImage underlay = canvas(scale);
    underlay.fill(Qt::transparent);
    {
        QPainter below(&underlay);
        body.paint(below, scene.model, scene.motion->liquid(), time, std::nullopt, nullptr, 2);
    }
    const GridFace::Layout layout = GridFace::layout(scene.model, &underlay);
    QImage image = canvas(scale);
    TileView::Kept kept;
    int step = 0;
    for (auto _ : state) {
        scene.model.setLean(QSizeF(0.2 + 0.007 * (++step % 2), -0.14));
        const QRect area = TileView::area(scene.model, layout.tiles[2], time, &kept).toAlignedRect();
        QPainter painter(&image);
        painter.setClipRect(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPointF(0, 0), underlay);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        IslandBody::paintOver(painter, scene.model, scene.motion->liquid(), layout.tiles[2], time, &kept);
    }
}
BENCHMARK(AimedTileFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void LiquidFrame(benchmark::State& state)
{
    Scene scene;
    scene.motion->place(190, 32, NotchMath::Drop{441, 59, 22});
    QImage image = canvas(state.range(0));
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LiquidLayer::paint(painter, scene.motion->liquid(), scene.model.notch(), 0);
    }
}
BENCHMARK(LiquidFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
