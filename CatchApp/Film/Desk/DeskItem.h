#pragma once

#include <QImage>
#include <QUrl>

namespace CatchApp {

// One file shown in the desk's file manager window. The URL is its identity.
struct DeskItem {
    QUrl url;
    QImage icon;
    // A file that only furnishes the folder; the pointer's file anchors skip it.
    bool extra = false;
};

} // namespace CatchApp
