#pragma once

#include "Catch/Engine/CatchFace.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchOffers.h"
#include "ToolKit/Contract/ToolType.h"

#include <QList>
#include <QUrl>
#include <optional>

namespace Catch {

// The catcher's one way to its host's tools: it knows no tool by name. The
// application's tool registry and the film's own registry implement it. Every
// call comes on the main thread.
class CatchProvider {
public:
    virtual ~CatchProvider() = default;

    // Every tool with something to offer for the files, under its id, with its
    // jobs in its own order (job ids are the tool's own, not prefixed).
    virtual CatchOffers jobs(const QList<QUrl>& files) = 0;
    // The tool type registered under the id, whose runFileJob runs a job.
    virtual std::optional<ToolKit::ToolType> tool(const QString& id) = 0;
    // Opens the job's tool on the files (for jobs that open their tool).
    virtual void open(const CatchJob& job, const QList<QUrl>& files) = 0;
    // The notch character for a ranked list of jobs.
    virtual std::optional<CatchFace> face(const QList<CatchJob>& jobs) = 0;
    // Opens the host's settings.
    virtual void openSettings() {}
};

} // namespace Catch
