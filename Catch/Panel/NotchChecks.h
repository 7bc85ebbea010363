#pragma once

#include "Catch/Engine/CheckSuite.h"

namespace Catch {

// The self-checks of the notch panel's pure logic: its geometry and liquid
// drop, the choice of tiles and the catalog of previews, limits and hints.
// No window, file or task is needed.
class NotchChecks : public CheckSuite {
public:
    explicit NotchChecks(QTextStream& out);

    // Runs every check on standard output (or the stream), prints the count
    // line and returns true when nothing failed.
    static bool run() { return runSuite<NotchChecks>(); }
    static bool run(QTextStream& out) { return runSuite<NotchChecks>(out); }

private:
    void groups() override;
    void geometry();
    void choice();
    void catalog();
};

} // namespace Catch
