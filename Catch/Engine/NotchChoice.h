#pragma once

#include "Catch/Engine/CatchJob.h"

#include <QList>

namespace Catch {

// One tile of the open island: the best-ranked job of its family and every
// way of that family from the same tool, in the tool's own order (the tile's
// own job among them). A job without a family stands alone, with no ways.
struct NotchChoice {
    CatchJob job;
    QList<CatchJob> ways;

    NotchChoice() = default;
    NotchChoice(CatchJob job, QList<CatchJob> ways) : job(std::move(job)), ways(std::move(ways)) {}

    QString id() const { return job.id(); }

    // At most count tiles from the ranked jobs, one per tool and family, in
    // ranked order of each tile's job.
    static QList<NotchChoice> pick(const QList<CatchJob>& jobs, int count);

    friend bool operator==(const NotchChoice&, const NotchChoice&) = default;
};

} // namespace Catch
