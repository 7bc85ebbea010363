#pragma once

#include "Catch/Engine/CheckTally.h"

#include <QTextStream>

namespace Catch {

// The catch engine's self-checks: ranking, the side panel's held-out jobs and
// full list, drag spotting, output placement, promised files and file facts.
// They work on made-up jobs and facts, never on the real tools, and leave
// nothing behind.
class CatchChecks {
public:
    explicit CatchChecks(QTextStream& out);

    // Runs every check on standard output, prints the count line and returns
    // true when nothing failed.
    static bool run();
    static bool run(QTextStream& out);

    // Counts and prints one check line.
    void check(const QString& name, bool passed, const QString& detail = {});

    // The four groups in order, then the count line; true when nothing failed.
    bool runAll();

    CheckTally& tally() { return m_tally; }

private:
    void ranking();
    void heldOutAndFullList();
    void dragSpotting();
    void placementPromisesAndFacts();

    CheckTally m_tally;
};

} // namespace Catch
