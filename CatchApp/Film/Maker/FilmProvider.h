#pragma once

#include "Catch/Engine/CatchProvider.h"

namespace CatchApp {

// The film's way to the tools: the same jobs, tools and faces as the
// application's registry, while opening a tool or the settings does nothing.
class FilmProvider : public Catch::CatchProvider {
public:
    Catch::CatchOffers jobs(const QList<QUrl>& files) override;
    std::optional<ToolKit::ToolType> tool(const QString& id) override;
    void open(const Catch::CatchJob& job, const QList<QUrl>& files) override;
    std::optional<Catch::CatchFace> face(const QList<Catch::CatchJob>& jobs) override;
    void openSettings() override;
};

} // namespace CatchApp
