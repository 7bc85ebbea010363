#pragma once

#include "Catch/Catcher/JobFootprint.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QUrl>

namespace Catch {

// Reverses a finished job: files it moved go back to their old places (never
// over something that stands there now); otherwise the files it made go to
// the bin. Gives what could not be undone, so nobody is told "everything's as
// it was" when it is not. Every file is taken by the bytes its URL holds, so
// one whose name is not UTF-8 is undone as any other.
struct JobUndo {
    // The files still where the job left them.
    static QList<QUrl> undo(const ToolKit::FileJobResult& result, const JobFootprint& footprint);
};

} // namespace Catch
