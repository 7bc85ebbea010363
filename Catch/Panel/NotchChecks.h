#pragma once

#include "Catch/Engine/CheckTally.h"

#include <QTextStream>

namespace Catch {

// The self-checks of the notch panel's pure logic: its geometry and liquid
// drop, the choice of tiles and the catalog of previews, limits and hints.
// No window, file or task is needed.
class NotchChecks {
public:
    explicit NotchChecks(QTextStream& out);

    // Runs every check on standard output, prints the count line and returns
    // true when nothing failed.
    static bool run();
    static bool run(QTextStream& out);

    void check(const QString& name, bool passed, const QString& detail = {});
    bool runAll();

    CheckTally& tally() { return m_tally; }

private:
    void geometry();
    void choice();
    void catalog();

    CheckTally m_tally;
};

} // namespace Catch
