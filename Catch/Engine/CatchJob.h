#pragma once

#include "ToolKit/Jobs/FileJob.h"

#include <QString>

namespace Catch {

// One job a tool offers for the caught files, with the tool's id and the
// job's place in that tool's list.
struct CatchJob {
    QString tool;
    ToolKit::FileJob job;
    qint64 place = 0;

    CatchJob() = default;
    CatchJob(QString tool, ToolKit::FileJob job, qint64 place)
        : tool(std::move(tool)), job(std::move(job)), place(place)
    {
    }

    // "photrel.shrink": the key of the ranking table and of the catalog.
    QString id() const { return tool + u'.' + job.id; }
    // "photrel.Make it under": one family of one tool. Only for jobs with a family.
    QString familyKey() const { return tool + u'.' + job.family.value_or(QString()); }

    friend bool operator==(const CatchJob&, const CatchJob&) = default;
};

} // namespace Catch
