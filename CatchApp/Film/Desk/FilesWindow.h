#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"

class QPainter;

namespace CatchApp {

// The file manager window of the film's desk: a "Downloads" folder with a
// sidebar of places and a grid of file icons (the scene's items, then the
// files a job made), each icon centred on its slot.
struct FilesWindow {
    // The sidebar's places, top to bottom: symbol and name.
    static const QList<std::pair<QString, QString>>& places();

    static void draw(QPainter& painter, const DeskLayout& layout, const DeskState& state);
};

} // namespace CatchApp
