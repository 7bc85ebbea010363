#include "CatchApp/Film/Desk/DeskLayout.h"

#include <algorithm>

namespace CatchApp {

DeskLayout::DeskLayout(const QString& scene, const QList<DeskItem>& items)
    : scene(scene), files(86, 300, 580, 372), items(items)
{
    if (webPage()) {
        destination = QRectF(748, 196, 668, 640);
        // The page's side margins, and the drop area 400 below the window's top.
        dropZone = QRectF(destination.left() + 44, destination.top() + 400, destination.width() - 88, 132);
    } else {
        destination = QRectF(760, 214, 640, 600);
        // Below the title bar, the two header rows and a margin; 10 above the bottom.
        dropZone = QRectF(destination.left() + 10, destination.top() + 53 + 80 + 8, destination.width() - 20,
                          destination.height() - 53 - 80 - 18);
    }
}

bool DeskLayout::webPage() const
{
    return scene == QStringLiteral("upload") || scene == QStringLiteral("folder");
}

QPointF DeskLayout::slot(qsizetype n) const
{
    // Cells 108 wide and 104 apart below the sidebar and the title bar; a
    // window too narrow for a column still gets one rather than none.
    const qint64 columns = std::max<qint64>(1, static_cast<qint64>((files.width() - 156 - 24) / 108));
    const qint64 index = std::max<qint64>(0, n);
    const qint64 column = index % columns;
    const qint64 row = index / columns;
    return QPointF(files.left() + 156 + 12 + (column + 0.5) * 108, files.top() + 104 + row * 104);
}

} // namespace CatchApp
