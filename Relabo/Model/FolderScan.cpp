#include "Relabo/Model/FolderScan.h"

#include "Relabo/Scan/FolderCase.h"
#include "Relabo/Scan/Scanner.h"

namespace Relabo {

FolderScan FolderScan::of(const QList<QUrl>& urls, bool foldersAsItems, bool includeSubfolders)
{
    FolderScan result;
    result.items = Scanner::items(urls, foldersAsItems, includeSubfolders);
    const QSet<QString> folders = foldersOf(result.items);
    result.listings = Scanner::names(folders);
    result.caseRules = FolderCase::rules(folders);
    return result;
}

QSet<QString> FolderScan::foldersOf(const QList<FileItem>& items)
{
    QSet<QString> folders;
    for (const FileItem& item : items)
        folders.insert(item.directory);
    return folders;
}

} // namespace Relabo
