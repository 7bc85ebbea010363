// Build step: writes Kesp's launcher entry, AppStream metadata and icons
// under the share folder it is given, for `cmake --install` to install.
//   kesp-desktop-files <share folder>
#include "CatchApp/Desktop/DesktopFiles.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kesp-desktop-files <share folder>" << Qt::endl;
        return 2;
    }
    const QStringList failed = CatchApp::DesktopFiles::write(QString::fromLocal8Bit(argv[1]));
    for (const QString& path : failed)
        err << "kesp-desktop-files: couldn't write " << path << Qt::endl;
    return failed.isEmpty() ? 0 : 1;
}
