#include "Catch/Engine/DragSpotter.h"

#include <QList>
#include <gtest/gtest.h>

using namespace Catch;
using Change = DragSpotter::Change;

namespace {

// One event fed to the spotter and what it should report.
struct Step {
    enum What { down, dragged, up } what;
    qint64 count = 0;
    bool files = false;
    Change expected = Change::none;
};

struct Scenario {
    const char* name;
    QList<Step> steps;
};

const Scenario kScenarios[] = {
    {"a click brings nothing", {{Step::down, 5}, {Step::up, 0, false, Change::none}}},
    {"a file drag starts once and ends once",
     {{Step::down, 5},
      {Step::dragged, 5, true, Change::none},
      {Step::dragged, 6, true, Change::started},
      {Step::dragged, 6, true, Change::none},
      {Step::dragged, 7, true, Change::none},
      {Step::up, 0, false, Change::ended},
      {Step::up, 0, false, Change::none}}},
    {"a text drag brings nothing and has no end",
     {{Step::down, 5}, {Step::dragged, 6, false, Change::none}, {Step::dragged, 6, false, Change::none},
      {Step::up, 0, false, Change::none}}},
    {"a window move with old files on the pasteboard brings nothing",
     {{Step::down, 9}, {Step::dragged, 9, true, Change::none}, {Step::dragged, 9, true, Change::none},
      {Step::up, 0, false, Change::none}}},
    {"a move without a press brings nothing",
     {{Step::dragged, 3, true, Change::none}, {Step::up, 0, false, Change::none}}},
    {"after the release nothing until the next press",
     {{Step::down, 1}, {Step::up}, {Step::dragged, 2, true, Change::none}, {Step::down, 2},
      {Step::dragged, 3, true, Change::started}, {Step::up, 0, false, Change::ended}}},
    {"a missed release is overwritten by the next press",
     {{Step::down, 1}, {Step::dragged, 2, true, Change::started}, {Step::down, 2},
      {Step::dragged, 2, true, Change::none}, {Step::dragged, 3, true, Change::started},
      {Step::up, 0, false, Change::ended}}},
    {"files arriving after the count changed still start the drag",
     {{Step::down, 1}, {Step::dragged, 2, false, Change::none}, {Step::dragged, 2, true, Change::started},
      {Step::up, 0, false, Change::ended}}},
};

void run(const Scenario& scenario)
{
    DragSpotter spotter;
    int index = 0;
    for (const Step& step : scenario.steps) {
        SCOPED_TRACE(index++);
        switch (step.what) {
        case Step::down:
            spotter.down(step.count);
            EXPECT_TRUE(spotter.isPressed());
            EXPECT_FALSE(spotter.isSpotted());
            break;
        case Step::dragged:
            EXPECT_EQ(spotter.dragged(step.count, step.files), step.expected);
            break;
        case Step::up:
            EXPECT_EQ(spotter.up(), step.expected);
            EXPECT_FALSE(spotter.isPressed());
            break;
        }
    }
}

} // namespace

TEST(DragSpotterTest, ReportsOnlyFileDrags)
{
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        run(scenario);
    }
}
