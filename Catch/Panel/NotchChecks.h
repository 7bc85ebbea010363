#pragma once

#include "Catch/Engine/CheckSuite.h"

namespace Catch {

// The self-checks of the notch panel's pure logic: its geometry and liquid
// drop, the choice of tiles and the catalog of previews, limits and hints.
// No window, file or task is needed.
class NotchChecks : public CheckSuite {
public:
    explicit NotchChecks(QTextStream& out);

private:
    void groups() override;
    void geometry();
    void choice();
    void catalog();
};

} // namespace Catch
