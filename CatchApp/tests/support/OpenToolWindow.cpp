// Opens one tool's own window on one file the way the notch does, lets the
// event loop run for a second, stops the tool and leaves:
//   kesp_test_open_window <tool id> <file>
// Exit 0 when the loop kept turning (no tick more than five seconds late,
// four times that in a sanitized build, which is slow: a wait on a pipe is
// for ever) and the tool stopped; 1 when the loop was held up; 2 for bad
// arguments.
#include "CatchApp/Registry/Rack.h"
#include "Platform/App/Sanitizers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kesp_test_open_window <tool id> <file>\n");
        return 2;
    }
    const auto type = CatchApp::Rack::toolType(QString::fromLocal8Bit(argv[1]));
    if (!type) {
        std::fprintf(stderr, "no tool %s\n", argv[1]);
        return 2;
    }
    std::unique_ptr<ToolKit::Tool> tool = type->make();
    tool->start(true);
    QElapsedTimer clock;
    clock.start();
    tool->open({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]))});
    qint64 lateness = 0;
    // Ticks every 100 ms: a tick that comes much later means the main thread was held.
    QTimer tick;
    qint64 last = clock.elapsed();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        lateness = std::max(lateness, clock.elapsed() - last - 100);
        last = clock.elapsed();
    });
    tick.start(100);
    // exit(), not quit(): a window that keeps itself open may refuse a quit.
    QTimer::singleShot(1000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    tool->stop();
    tool.reset();
    std::printf("opened in %lld ms, the loop at most %lld ms late\n", static_cast<long long>(last),
                static_cast<long long>(lateness));
    return lateness > 5000 * Platform::Sanitizers::slowdown ? 1 : 0;
}
