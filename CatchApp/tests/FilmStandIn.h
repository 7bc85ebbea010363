#pragma once

#include "Catch/Engine/CatchProvider.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>
#include <QUrl>

#include <atomic>

namespace FilmStandIn {

// Whether the stand-in tool's job may finish; a test that holds it back
// lets it go again before it ends.
inline std::atomic<bool>& jobMayFinish()
{
    static std::atomic<bool> mayFinish{true};
    return mayFinish;
}

inline void holdJob()
{
    jobMayFinish() = false;
}

// Wakes a job held back.
inline void letJobFinish()
{
    jobMayFinish() = true;
    jobMayFinish().notify_all();
}

// A tool with one job, "stand.copy", that copies the first file beside itself.
inline ToolKit::FileJobResult runCopy(const QString&, const QList<QUrl>& files)
{
    jobMayFinish().wait(false);
    const QString from = files.first().toLocalFile();
    const QString to = QFileInfo(from).absolutePath() + QStringLiteral("/copy of ") + QFileInfo(from).fileName();
    QFile::copy(from, to);
    ToolKit::FileJobResult result;
    result.files = {QUrl::fromLocalFile(to)};
    result.summary = QStringLiteral("Copied");
    return result;
}

class Provider : public Catch::CatchProvider {
public:
    Catch::CatchOffers jobs(const QList<QUrl>& files) override
    {
        if (files.isEmpty())
            return {};
        return {{QStringLiteral("stand"),
                 {ToolKit::FileJob(QStringLiteral("copy"), QStringLiteral("Make a copy"), QStringLiteral("doc"), false,
                                   std::nullopt, std::nullopt, false)}}};
    }
    std::optional<ToolKit::ToolType> tool(const QString& id) override
    {
        if (id != QStringLiteral("stand"))
            return std::nullopt;
        ToolKit::ToolType type;
        type.runFileJob = &runCopy;
        return type;
    }
    void open(const Catch::CatchJob&, const QList<QUrl>&) override {}
    std::optional<Catch::CatchFace> face(const QList<Catch::CatchJob>&) override { return std::nullopt; }
};

} // namespace FilmStandIn
