#pragma once

#include "Photrel/Settings/ConvertSettings.h"

#include <QUrl>

namespace Photrel {

// The conversion settings of each notch job: the defaults with the job's
// own fields. Every job starts afresh, never from the window's settings.
struct JobSettings {
    static ConvertSettings shrink(const QUrl& file);
    static ConvertSettings jpg();
    static ConvertSettings png();
    // The byte limit sits 2.5 % below the label, in whole kilobytes.
    static ConvertSettings fit(const QUrl& file, qint64 bytes);
    static ConvertSettings resize(const QUrl& file, qint64 pixels);
    static ConvertSettings strip(const QUrl& file);
};

} // namespace Photrel
