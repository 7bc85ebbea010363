#include "CatchApp/Shell/EntryPoint.h"

#include "CatchApp/Film/Maker/FilmMaker.h"
#include "CatchApp/SelfTest/AppChecks.h"
#include "CatchApp/SelfTest/SelfTestHome.h"
#include "CatchApp/Shell/AppDelegate.h"
#include "CatchApp/Shell/CommandLine.h"
#include "Platform/App/Bundle.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Threads/EndOfRun.h"
#include "ToolKit/Design/Theme/ThemeStore.h"
#include "ToolKit/Host/ToolHost.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <csignal>
#include <optional>
#include <cstdio>

namespace CatchApp {
namespace {

int refuse(const QString& problem)
{
    QTextStream err(stderr);
    err << "kesp: " << problem << Qt::endl << CommandLine::usage() << Qt::endl;
    return 2;
}

int help()
{
    QTextStream out(stdout);
    out << CommandLine::usage() << Qt::endl;
    return 0;
}

// Success only when every picture was written; otherwise one line for each that was not.
int reportWritten(const QStringList& failed)
{
    QTextStream err(stderr);
    for (const QString& path : failed)
        err << "kesp: couldn't write " << path << Qt::endl;
    return failed.isEmpty() ? 0 : 1;
}

} // namespace

int EntryPoint::run(int argc, char** argv)
{
    // Before any thread starts.
    Platform::HeapPolicy::setUp();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments);
    // Nothing starts for a line that asks for the usage or cannot be used.
    if (line.mode == CommandLine::Mode::help)
        return help();
    if (line.mode == CommandLine::Mode::usage)
        return refuse(line.problem);

    // A self-test works in folders of its own, set before anything asks for them.
    std::optional<SelfTestHome> selfTestHome;
    if (line.mode == CommandLine::Mode::selfTest) {
        selfTestHome.emplace();
        if (!selfTestHome->isValid()) {
            std::fprintf(stderr, "kesp: no folder of its own for the self-test in %s\n",
                         qPrintable(QDir::tempPath()));
            return 1;
        }
    }

    // The command-line modes draw nothing on screen: they need no display.
    if (line.mode != CommandLine::Mode::application && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The last change to the environment, before the application's threads.
    Platform::VipsRuntime::prepareEnvironment();

    QApplication app(argc, argv);
    QApplication::setApplicationName(Platform::Bundle::name());
    QApplication::setApplicationVersion(Platform::Bundle::version());
    // The desktop knows the program by this id (its windows, its .desktop entry).
    QGuiApplication::setDesktopFileName(Platform::Bundle::identifier());
    // The tools name their host by this in every text and picture, in every mode.
    ToolKit::ToolHost::shared().appName = Platform::Bundle::name();
    QApplication::setQuitOnLastWindowClosed(false);

    // A theme named on the command line holds for this run only.
    if (line.theme)
        ToolKit::ThemeStore::shared().select(*line.theme, false);

    switch (line.mode) {
    case CommandLine::Mode::help:
    case CommandLine::Mode::usage:
        // Answered above, before any application object.
        return 2;
    case CommandLine::Mode::selfTest:
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        return AppChecks::run(line.all) ? 0 : 1;
    case CommandLine::Mode::snapshot:
        return reportWritten(AppChecks::snapshot(line.value));
    case CommandLine::Mode::icon:
        return reportWritten(AppChecks::writeIcon(line.value) ? QStringList() : QStringList{line.value});
    case CommandLine::Mode::film:
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        // A write to an ffmpeg that has died must fail, not end the film.
        std::signal(SIGPIPE, SIG_IGN);
        return FilmMaker::run(arguments) ? 0 : 1;
    case CommandLine::Mode::application:
        break;
    }
    const int status = application(line);
    // However the event loop ended, what is left of the run has its bound.
    Platform::EndOfRun::begin(status);
    return status;
}

int EntryPoint::application(const CommandLine& line, const std::function<void(AppDelegate&)>& launched)
{
    AppDelegate delegate(line);
    delegate.launch();
    if (launched)
        launched(delegate);
    const int status = QApplication::exec();
    // Every loop has returned, so no dialog is waiting on the stack any more:
    // now the catcher and the tools stop.
    delegate.terminate();
    return status;
}

} // namespace CatchApp
