// The ordinary launch of the application with one tool opened as the
// registry opens it, for the live tests that drive a tool's window:
//     kesp_test_tool_window TOOL_ID [FILE...]
// It quits as the application does (menus, Ctrl+Q, SIGTERM) and exits with
// the application's status.
#include "CatchApp/Registry/Rack.h"
#include "CatchApp/Shell/AppDelegate.h"
#include "CatchApp/Shell/CommandLine.h"
#include "CatchApp/Shell/EntryPoint.h"
#include "Catch/Engine/CatchJob.h"
#include "Platform/App/Bundle.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Platform::Bundle::name());
    QApplication::setApplicationVersion(Platform::Bundle::version());
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty() || !CatchApp::Rack::toolType(arguments.first())) {
        QTextStream(stderr) << "usage: kesp_test_tool_window TOOL_ID [FILE...]" << Qt::endl;
        return 2;
    }
    const QString tool = arguments.takeFirst();
    QList<QUrl> files;
    for (const QString& path : arguments)
        files << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());

    return CatchApp::EntryPoint::application(
        CatchApp::CommandLine::parse({QStringLiteral("--quiet")}), [&](CatchApp::AppDelegate& delegate) {
            ToolKit::FileJob job;
            job.id = QStringLiteral("open");
            job.opens = true;
            delegate.rack().open(Catch::CatchJob(tool, job, 0), files);
            // Without files a tool shows its window as its menu item does.
            if (files.isEmpty())
                if (ToolKit::Tool* live = delegate.rack().live(tool))
                    live->open();
        });
}
