#include "CatchApp/Shell/EntryPoint.h"

#include "Platform/App/Bundle.h"

#include <QApplication>
#include <QTextStream>

namespace CatchApp {

int EntryPoint::run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Platform::Bundle::name());
    QApplication::setApplicationVersion(Platform::Bundle::version());
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.contains(QStringLiteral("--version"))) {
        QTextStream(stdout) << Platform::Bundle::name() << ' ' << Platform::Bundle::version() << Qt::endl;
        return 0;
    }
    return app.exec();
}

} // namespace CatchApp
