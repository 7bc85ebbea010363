#pragma once

#include "Relabo/Scan/FileIdentity.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace Relabo {

// One entry of the renamer's file list.
struct FileItem {
    QUuid id;             // fresh for every entry made, so one file scanned twice gives two ids
    QString directory;    // the folder holding the file
    QString name;         // the full name, extension included
    bool isDirectory = false;     // a folder (folders never split off an extension)
    bool splitsExtension = true;  // always !isDirectory
    qint64 size = 0;
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
    std::optional<QDateTime> captured;  // when the photo was taken, from its EXIF data
    FileIdentity identity;              // which file the path named when it was scanned

    // The folder and the name joined with one separator.
    QString path() const;

    friend bool operator==(const FileItem&, const FileItem&) = default;
};

} // namespace Relabo
