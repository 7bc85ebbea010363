#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"

#include <QStringList>

class QFontMetricsF;
class QPainter;

namespace CatchApp {

// The file manager window of the film's desk: a "Downloads" folder with a
// sidebar of places and a grid of file icons (the scene's items, then the
// files a job made), each icon centred on its slot.
struct FilesWindow {
    // The sidebar's places, top to bottom: symbol and name.
    static const QList<std::pair<QString, QString>>& places();

    // A file's name as its icon shows it: wrapped into at most two lines of
    // `width`, breaking between words where it can; a name longer than that
    // ends its second line with an ellipsis in the middle, so the end of the
    // name (its extension) stays in sight.
    static QStringList nameLines(const QString& name, const QFontMetricsF& metrics, qreal width);

    static void draw(QPainter& painter, const DeskLayout& layout, const DeskState& state);
};

} // namespace CatchApp
