#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"

#include <QColor>
#include <QStringList>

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
        // What `help` asks for: the largest file in bytes, and the file
        // endings it takes (none: any).
        qint64 largest = 0;
        QStringList endings;
    };

    // What the page says about a file that arrived: whether it takes it, and the words.
    struct Verdict {
        bool accepted = false;
        QString text;
    };

    static Words words(const QString& scene);
    // The page checks what it asks for: the file's ending and its size.
    static Verdict verdict(const QString& scene, const Delivered& file);
    static void draw(QPainter& painter, const DeskLayout& layout, const DeskState& state, const QColor& green);
};

} // namespace CatchApp
