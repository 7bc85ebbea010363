#pragma once

#include "Catch/Engine/CatchFacts.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchOffers.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace Catch {

// Turns every tool's jobs for the dragged files into one list, best first: a
// fixed score per job id, at most one bonus from the files' facts, a family's
// usual way lifted above its other ways, and fixed tie-breaks. Pure functions;
// asked on the main thread while a drag moves, so it stays cheap.
struct CatchRanker {
    // The tool order that breaks ties.
    static const QStringList& defaultOrder();
    // How many jobs the side-panel presentation holds out first.
    static constexpr int spotCount = 4;

    // A line of the side panel's full list: one job, or one family with its ways.
    struct Row {
        enum class Kind { single, family };

        Kind kind = Kind::single;
        QString family;          // the family's name (family rows only)
        QList<CatchJob> jobs;    // the job (single) or the family's ways

        static Row single(const CatchJob& job) { return {Kind::single, {}, {job}}; }
        static Row familyOf(const QString& name, const QList<CatchJob>& ways) { return {Kind::family, name, ways}; }

        // The job's id; for a family the tool of its first way, ".", and its name.
        QString id() const;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // The table's score for a job id: exact, then its "-*" family, then its
    // tool's ".*", else 20.
    static int baseScore(const QString& id);
    // The base score plus the first bonus whose rule names this id and holds.
    static int score(const QString& id, const CatchFacts& facts);

    // Ranks the tools' jobs. When facts are given the files are not looked at.
    static QList<CatchJob> ranked(const CatchOffers& jobs, const QList<QUrl>& files,
                                  const std::optional<CatchFacts>& facts, const QStringList& order);

    // The full list: one row per job without a family and per family (its
    // ways in their tool's order), in order of each row's first job.
    static QList<Row> rows(const QList<CatchJob>& ranked);
    // The first jobs of the list, at most spotCount, one per family.
    static QList<CatchJob> spots(const QList<CatchJob>& ranked);
};

} // namespace Catch
