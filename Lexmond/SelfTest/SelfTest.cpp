#include "Lexmond/SelfTest/SelfTest.h"

#include "Lexmond/SelfTest/Checks.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace Lexmond {

bool SelfTest::run()
{
    Report report;
    return run(report);
}

bool SelfTest::run(Report& report)
{
    // A fresh order for the shuffled column checks every run; a failure names the seed.
    const quint32 seed = QRandomGenerator::global()->generate();
    Checks::order(report);
    Checks::columns(report, seed);
    Checks::join(report);
    Checks::fonts(report);
    Checks::layout(report);
    Checks::codes(report);
    Checks::awkward(report);
    Checks::files(report);
    Checks::geometry(report);
    Checks::result(report);
    Checks::preferences(report);
    Checks::shortcut(report);
    Checks::tool(report);
    Checks::embedded(report);
    report.printCount();
    return report.passed();
}

} // namespace Lexmond
