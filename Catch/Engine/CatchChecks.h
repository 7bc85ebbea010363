#pragma once

#include "Catch/Engine/CheckSuite.h"

namespace Catch {

// The catch engine's self-checks: ranking, the side panel's held-out jobs and
// full list, drag spotting, output placement, promised files and file facts.
// They work on made-up jobs and facts, never on the real tools, and leave
// nothing behind.
class CatchChecks : public CheckSuite {
public:
    explicit CatchChecks(QTextStream& out);

private:
    // The four groups in order.
    void groups() override;
    void ranking();
    void heldOutAndFullList();
    void dragSpotting();
    void placementPromisesAndFacts();
};

} // namespace Catch
