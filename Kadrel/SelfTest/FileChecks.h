#pragma once

#include <QString>

namespace Kadrel {

class CheckLog;
struct Shot;

// The self-test's file checks: PNG and JPEG round trips, loading files of
// four formats, the clipboard and a drag file, and the settings JSON.
struct FileChecks {
    static void roundTrips(CheckLog& log, const Shot& hiDpi);
    static void loading(CheckLog& log, const QString& folder);
    static void clipboardAndDrag(CheckLog& log, const Shot& hiDpi, const QString& folder);
    // The settings file round trip uses a file of its own in `folder`: the
    // user's settings are never written.
    static void settings(CheckLog& log, const QString& folder);
};

} // namespace Kadrel
