// Draws the characters' part pictures and layouts into a Nookfolk folder:
//   kesp-draw-nookfolk <Resources/Nookfolk>
#include "ToolKit/Character/ChipArt.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: kesp-draw-nookfolk FOLDER" << Qt::endl;
        return 2;
    }
    QStringList failed;
    if (!ToolKit::ChipArt::write(QString::fromLocal8Bit(argv[1]), &failed)) {
        for (const QString& path : failed)
            err << "kesp-draw-nookfolk: couldn't write " << path << Qt::endl;
        return 1;
    }
    return 0;
}
