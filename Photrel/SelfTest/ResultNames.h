#pragma once

#include "Photrel/Batch/FileItem.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/Settings/ConvertSettings.h"
#include "Photrel/Settings/OutputFormat.h"

#include <QStringList>
#include <QUrl>
#include <optional>

class QAction;
class QMenu;

namespace Photrel::SelfTest {

// The small helpers the check groups read their results with, each a plain
// walk over the list in order.
struct ResultNames {
    static QStringList pictureNames(const QList<PictureEntry>& list);
    static QStringList itemNames(const QList<FileItem>& items);
    // "nil" for a missing URL.
    static QStringList names(const QList<std::optional<QUrl>>& urls);
    static QStringList lowercasedNames(const QList<std::optional<QUrl>>& urls);
    // True for an empty list.
    static bool allExist(const QList<std::optional<QUrl>>& urls);
    static QStringList formatNames(const QList<OutputFormat>& formats);
    static QList<OutputFormat> formats(const QList<OutputFormat>& formats, const QList<OutputFormat>& except);
    // Every item of the menus, menu after menu.
    static QList<QAction*> menuItems(const QList<QMenu*>& menus);
    // Moves the file into the folder under its own name; where it now lies,
    // or none when it could not be moved. Stands in for the bin.
    static std::optional<QString> moveInto(const QUrl& file, const QString& folder);
};

} // namespace Photrel::SelfTest
