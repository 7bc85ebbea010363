// How long the main thread takes from the drag watch's "show" verdict to the
// shelf panel's first frame, for a shelf of 11 items: looking at the items
// again, placing the window and drawing it once. The window is built once and
// reused, as in the program. It should stay within one display frame (16.7 ms).
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Holdra/Window/ShelfPanelController.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Time/ManualScheduler.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using Event = Platform::MouseMonitor::Event;

namespace {

void showVerdictToFirstFrame(benchmark::State& state)
{
    QTemporaryDir desk, shelf;
    QList<QUrl> files;
    for (int i = 0; i < 11; ++i) {
        QFile file(desk.filePath(QStringLiteral("Report %1.txt").arg(i)));
        file.open(QIODevice::WriteOnly);
        file.write("notes");
        files << QUrl::fromLocalFile(file.fileName());
    }
    auto mouse = std::make_shared<Platform::MemoryMouseMonitor>();
    auto board = std::make_shared<Platform::MemoryPasteboard>();
    auto screens = std::make_shared<Platform::MemoryScreens>();
    screens->screens = {{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), QStringLiteral("one"), nullptr}};
    auto scheduler = std::make_shared<Platform::ManualScheduler>();
    Holdra::ShelfServices services;
    services.mouse = mouse;
    services.dragPasteboard = board;
    services.screens = screens;
    services.scheduler = scheduler;
    services.animate = false;
    Holdra::ShelfController controller(shelf.path(), std::make_unique<Holdra::MemoryStore>(), services);
    controller.store().addFiles(files);
    controller.start(false, false);

    for (auto _ : state) {
        mouse->send(Event::leftDown);
        board->setFileURLs({files.first()});
        mouse->send(Event::leftDragged);
        controller.shelf().panel()->repaint();
        state.PauseTiming();
        mouse->send(Event::leftUp);
        controller.hideShelf();
        scheduler->advance(1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(showVerdictToFirstFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
