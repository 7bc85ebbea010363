#pragma once

#include <QList>
#include <QUrl>

namespace Platform {

// Shows files in the desktop's file manager.
struct FileViewer {
    // Asks the file manager to show and select the files
    // (org.freedesktop.FileManager1.ShowItems) without waiting for it; when
    // none answers, opens the folder of the first file. False when there was
    // nothing to show or the folder could not be opened.
    static bool reveal(const QList<QUrl>& files);
};

} // namespace Platform
