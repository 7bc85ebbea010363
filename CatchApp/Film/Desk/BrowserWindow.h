#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"

#include <QColor>

class QPainter;

namespace CatchApp {

// The web page of the scenes "upload" and "folder": a form with a drop area
// that lights up while a carried file hovers and shows the file once it has
// arrived. The share page for "folder", the library-card form otherwise.
struct BrowserWindow {
    // The page's texts.
    struct Words {
        QString host;
        QString brand;
        QString heading;
        QString first;
        QString firstValue;
        QString second;
        QString secondValue;
        QString label;
        QString help;
        QString empty;
        QString button;
    };

    static Words words(const QString& scene);
    static void draw(QPainter& painter, const DeskLayout& layout, const DeskState& state, const QColor& green);
};

} // namespace CatchApp
