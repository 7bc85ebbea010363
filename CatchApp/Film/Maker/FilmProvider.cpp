/*
 * Hands the film's questions about jobs and tools straight on to Rack and keeps no state of its
 * own.
 */
#include "CatchApp/Film/Maker/FilmProvider.h"

#include "CatchApp/Registry/Rack.h"

namespace CatchApp {

Catch::CatchOffers FilmProvider::jobs(const QList<QUrl>& files) { return Rack::allJobs(files); }

std::optional<ToolKit::ToolType> FilmProvider::tool(const QString& id) { return Rack::toolType(id); }

void FilmProvider::open(const Catch::CatchJob&, const QList<QUrl>&) {}

std::optional<Catch::CatchFace> FilmProvider::face(const QList<Catch::CatchJob>& jobs)
{
    // The first job's tool decides the face; without jobs, Rack is asked with none.
    return Rack::face(jobs.isEmpty() ? std::nullopt : std::optional<QString>(jobs.first().tool));
}

void FilmProvider::openSettings() {}

} // namespace CatchApp
