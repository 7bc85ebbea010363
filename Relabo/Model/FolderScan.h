#pragma once

#include "Relabo/Scan/FileItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

namespace Relabo {

// What adding files finds out about them: the files themselves, the names
// already present in their folders, and for each folder whether its file
// system ignores capitals. Made on the pool while the model waits for it.
struct FolderScan {
    QList<FileItem> items;
    QHash<QString, QSet<QString>> listings;
    QHash<QString, bool> caseRules;

    static FolderScan of(const QList<QUrl>& urls, bool foldersAsItems, bool includeSubfolders);
    // The folders the files are in.
    static QSet<QString> foldersOf(const QList<FileItem>& items);
};

} // namespace Relabo
