#pragma once

#include "Catch/Engine/CatchFace.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Side/CatchModel.h"

#include <QImage>
#include <QString>

namespace Catch {

// The side panel in its seven typical moments, drawn from sample jobs and a
// sample result as PNG pictures at twice its size, for a reviewer.
struct CatchPictures {
    // Writes "catch-1-waiting.png" … "catch-8-quiet.png" into the folder
    // (made with its parents when missing), each face showing `face`.
    // Whether all seven were written.
    static bool write(const QString& directory, const CatchFace& face);

    // The samples the pictures are made of.
    static QList<CatchJob> sampleSpots();
    static QList<CatchJob> sampleJobs();  // the spots and six more
    static ToolKit::FileJobResult sampleResult();
    // One moment drawn on its backdrop, 1160 x 920 pixels.
    static QImage render(CatchModel& model);
};

} // namespace Catch
