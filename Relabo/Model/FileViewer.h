#pragma once

#include <QList>
#include <QUrl>

namespace Relabo {

// Shows files selected in the desktop's file manager.
struct FileViewer {
    // Asks the file manager over D-Bus (org.freedesktop.FileManager1) and,
    // when none answers, opens the first file's folder.
    static void reveal(const QList<QUrl>& files);
};

} // namespace Relabo
