#pragma once

#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Settings/ConvertSettings.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <optional>

namespace Photrel::SelfTest {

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

} // namespace Photrel::SelfTest
