#pragma once

#include "Photrel/Batch/FileItem.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/Settings/ConvertSettings.h"
#include "Photrel/Settings/OutputFormat.h"

#include <QElapsedTimer>
#include <QMutex>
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

// Two conversions at once into one folder with one reserver: slot 0
// converts the picture, slot 1 "PHOTO.jpg" of the twin folder.
struct ConvertPair {
    QUrl picture;
    QString twinFolder;
    ConvertSettings settings;
    NameReserver reserver;
    QMutex lock;
    QList<std::optional<QUrl>> filled{std::nullopt, std::nullopt};

    // One of the two; a conversion that fails leaves its slot empty.
    void convertSlot(int slot);
};

// The pause probe's record: the longest interval between two ticks of a
// repeating timer and the number of ticks.
struct TickRecord {
    QElapsedTimer clock;
    qint64 previousNs = 0;
    qint64 longestNs = 0;
    int ticks = 0;

    void start();
    void noteTick();
};

} // namespace Photrel::SelfTest
