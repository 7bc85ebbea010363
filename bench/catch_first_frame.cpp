// How long the main thread takes from a spotted file drag of one photo to
// the panel's first frame: reading the drag, asking the real tools for their
// jobs, ranking, the quick facts, placing the panel and drawing it once. The
// full facts (thumbnail, cut-out) load on a worker meanwhile and are not
// waited for. It should stay within one display frame (16.7 ms at 60 Hz).
#include "Catch/Catcher/NotchCatcher.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryFrontmostApp.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Time/ManualScheduler.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Catch;
using Event = Platform::MouseMonitor::Event;

namespace {

void spottedDragToFirstFrame(benchmark::State& state)
{
    QTemporaryDir dir;
    QImage photo(4032, 3024, QImage::Format_RGB32);
    photo.fill(QColor(180, 140, 90));
    const QString path = dir.filePath(QStringLiteral("IMG_2041.jpg"));
    photo.save(path, "JPEG", 80);

    auto board = std::make_shared<Platform::MemoryPasteboard>();
    auto global = std::make_shared<Platform::MemoryMouseMonitor>();
    auto screens = std::make_shared<Platform::MemoryScreens>();
    screens->screens = {{QRectF(0, 0, 1512, 982), QRectF(0, 32, 1512, 950), QStringLiteral("one"), nullptr}};
    screens->at = QPointF(500, 700);
    auto scheduler = std::make_shared<Platform::ManualScheduler>();
    CatcherServices services;
    services.pasteboard = board;
    services.global = global;
    services.local = std::make_shared<Platform::MemoryMouseMonitor>();
    services.screens = screens;
    services.frontmost = std::make_shared<Platform::MemoryFrontmostApp>();
    services.scheduler = scheduler;
    services.loadFacts = &FileFacts::loaded;
    services.reduceMotion = true;
    NotchCatcher catcher(std::make_shared<CatchApp::Rack>([] {}, [] {}), std::make_shared<ToolKit::MemoryDefaults>(),
                         QStringLiteral("catch.enabled"), services);
    catcher.start();
    bool painted = false;
    QObject::connect(&catcher, &NotchCatcher::panelShown, [&](double) { painted = true; });

    for (auto _ : state) {
        global->send(Event::leftDown);
        board->setFileURLs({QUrl::fromLocalFile(path)});
        painted = false;
        global->send(Event::leftDragged);
        while (!painted)
            QCoreApplication::processEvents();
        state.PauseTiming();
        global->send(Event::leftUp);
        scheduler->advance(2);
        Platform::LongTask::waitForAll();
        scheduler->flush();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(spottedDragToFirstFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
