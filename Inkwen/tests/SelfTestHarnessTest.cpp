/*
 * Tests the built-in self-test: how its recorder turns results into lines and counts, whether a
 * whole run passes and leaves nothing behind, and whether its fixtures, step checks and colour
 * probes answer as they should. Output goes through a sink function, so each test gathers the
 * lines in Lines and reads them as text. Whatever touches the drag folder runs in a fixture that
 * first points XDG_RUNTIME_DIR at a private folder. The counts for each group are exact, so adding
 * or dropping a check in the self-test means changing its number here.
 */
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/SelfTestRun.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/SelfTest/StepChecks.h"
#include "Inkwen/Editor/Editor.h"
#include "Platform/Clipboard/Clipboard.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Inkwen::SelfTest;

namespace {

struct Lines {
    QStringList lines;
    // The function keeps a pointer to this object, so the Lines must stay in place and outlive the
    // recorder or run that writes to it.
    CheckRecorder::Output sink()
    {
        return [this](const QString& line) { lines.append(line); };
    }
};

// The run's drag folder lives in a private folder of the test's own.
class SelfTestHarness : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    // Read while the fixture is being built, which comes before SetUp replaces the value, so
    // TearDown has the earlier one to put back.
    QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntime); }
};

} // namespace

TEST(SelfTestRecorder, LinesAndCounts)
{
    Lines out;
    CheckRecorder recorder(out.sink());
    // What was found is asked for only when a check fails. This function throws, so calling it for
    // a passed check would fail the test.
    recorder.check(QStringLiteral("tool: passes"), true, []() -> QString { throw std::logic_error("not asked"); });
    recorder.check(QStringLiteral("tool: fails quietly"), false);
    recorder.check(QStringLiteral("tool: fails with what was found"), false, [] { return QStringLiteral("3 marks"); });
    recorder.skip(QStringLiteral("open: HEIC"), QStringLiteral("no encoder"));
    // What was found follows a dash, and the dash goes too when there is nothing to tell. A skip
    // carries its reason in brackets.
    EXPECT_EQ(out.lines, (QStringList{QStringLiteral("PASS  tool: passes"), QStringLiteral("FAIL  tool: fails quietly"),
                                      QStringLiteral("FAIL  tool: fails with what was found — 3 marks"),
                                      QStringLiteral("SKIP  open: HEIC  [no encoder]")}));
    EXPECT_EQ(recorder.passed(), 1);
    EXPECT_EQ(recorder.failed(), 2);
    // The skip counts on neither side: 1 passed and 2 failed make 3 checks.
    EXPECT_EQ(recorder.summary(), u"2 of 3 checks failed.");
    // A second recorder on the same sink starts from zero, as the counts belong to the recorder
    // and not to the lines.
    CheckRecorder clean(out.sink());
    for (int i = 0; i < 12; ++i)
        clean.check(QStringLiteral("x"), true);
    EXPECT_EQ(clean.summary(), u"All 12 checks passed.");
}

TEST_F(SelfTestHarness, TwoRunsInOneProcessEachCountTheirOwn)
{
    Lines first, second;
    // The run's clipboards are its own: the program's stays as it was.
    const int clipboardChanges = Platform::Clipboard::system().changeCount();
    EXPECT_TRUE(SelfTestRun(first.sink()).run());
    EXPECT_EQ(Platform::Clipboard::system().changeCount(), clipboardChanges);
    EXPECT_TRUE(SelfTestRun(second.sink()).run());
    // The last line is the summary with the total. Counts shared between runs would make the
    // second total larger, so equal lines show that each run began afresh.
    EXPECT_EQ(first.lines.last(), second.lines.last());
    EXPECT_TRUE(first.lines.last().startsWith(u"All "));
    EXPECT_TRUE(first.lines.contains(QStringLiteral("PASS  nothing is left behind in the temporary folder")));
    for (const QString& line : first.lines)
        EXPECT_FALSE(line.startsWith(u"FAIL")) << line.toStdString();
    // The word PASS is part of each filter, so a check that is skipped or no longer made lowers
    // the number of its group.
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  tool: ")).size(), 8);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  controller: ")).size(), 6);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  document: ")).size(), 38);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  steps: ")).size(), 11);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  handles: ")).size(), 36);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  style: ")).size(), 35);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  pointer: ")).size(), 46);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  crop: ")).size(), 31);
    // One number for two groups: 66 is their sum, so a check may move from one to the other
    // without failing here.
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  geometry: ")).size() + first.lines.filter(QStringLiteral("PASS  hit: ")).size(), 66);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  text: ")).size(), 20);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  zoom: ")).size(), 19);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  arrange: ")).size(), 21);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  draw: ")).size(), 53);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  hide: ")).size(), 35);
    // Skips count along with passes, since a format without an encoder on this system is skipped;
    // the two together stay at 17 wherever the test runs.
    EXPECT_EQ(first.lines.filter(QRegularExpression(QStringLiteral("^(PASS|SKIP)  open: "))).size(), 17);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  export: ")).size(), 32);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  unsaved: ")).size(), 28);
    EXPECT_EQ(first.lines.filter(QStringLiteral("PASS  settings: ")).size(), 8);
    // A missing encoder is the only reason accepted for a skip. Where nothing was skipped, the
    // loop has nothing to do.
    for (const QString& line : first.lines.filter(QStringLiteral("SKIP  ")))
        EXPECT_TRUE(line.endsWith(u" encoder to make the test file with]")) << line.toStdString();
    // Words of this system, not another's.
    for (const QString& word : {QStringLiteral("Retina"), QStringLiteral("Finder"), QStringLiteral("this Mac")})
        EXPECT_TRUE(first.lines.filter(word).isEmpty()) << word.toStdString();
}

TEST(SelfTestFixtures, TheTestEditor)
{
    QImage seeThrough(40, 30, QImage::Format_RGBA8888);
    // Wholly see-through on the way in, so the opacity expected below must come from the test
    // editor and not from the image.
    seeThrough.fill(Qt::transparent);
    struct Case {
        double unit, expected;
    };
    // The unit is rounded to a whole number and held at 1 or more: 2.6 gives 3, while 0.2 would
    // round to 0 and becomes 1.
    for (const Case& c : {Case{2.6, 3}, Case{0.2, 1}, Case{2, 2}}) {
        const auto editor = makeTestEditor(seeThrough, c.unit);
        ASSERT_TRUE(editor->document());
        EXPECT_EQ(editor->document()->sheet().picture.unit, c.expected);
        EXPECT_TRUE(editor->document()->sheet().picture.opaque);
        EXPECT_EQ(editor->source().name, u"Test");
    }
    // Without an image there is still an editor, only one that holds no document.
    EXPECT_FALSE(makeTestEditor(std::nullopt, 1)->document());
}

TEST(SelfTestSteps, TheRenumberingPartNeedsAllFourSteps)
{
    // Fewer steps than the part reads, or all four: with fewer it fails at
    // its first check and goes no further; with four every check passes.
    for (const int drops : {0, 1, 3, 4}) {
        SCOPED_TRACE(drops);
        // Picture and editor are made anew in each round, so the steps of one round cannot add to
        // the next.
        const auto picture = greyPicture(400, 300);
        ASSERT_TRUE(picture);
        const auto editor = makeTestEditor(picture->image, 2);
        editor->pick(Inkwen::EditorTool::step);
        // The clicks go to x = 50, 150, 250 and 350. Each must add a step of its own, which the
        // size check below makes sure of before the ids are used.
        for (int i = 0; i < drops; ++i)
            click(*editor, QPointF(50 + 100 * i, 50));
        const QList<qint64> dropped = markIDs(*editor);
        ASSERT_EQ(dropped.size(), drops);

        Lines out;
        CheckRecorder recorder(out.sink());
        renumberingChecks(recorder, *editor, dropped);
        if (drops < 4) {
            EXPECT_EQ(out.lines, QStringList{QStringLiteral("FAIL  steps: removing one renumbers those after it — only %1 "
                                                            "steps were dropped")
                                                 .arg(drops)});
            EXPECT_EQ(markIDs(*editor), dropped) << "nothing was changed";
        } else {
            EXPECT_EQ(recorder.failed(), 0) << out.lines.join(u'\n').toStdString();
            EXPECT_EQ(recorder.passed(), 9);
        }
    }
}

TEST(SelfTestProbes, ColoursAndRectangles)
{
    // Alpha has a bound of its own, apart from the tolerance given last: with a tolerance of 0,
    // 253 still passes and 252 does not. In the third case red is 5 off, more than the 2 allowed.
    EXPECT_TRUE(nearColour({255, 59, 48, 253}, 255, 59, 48, 0));
    EXPECT_FALSE(nearColour({255, 59, 48, 252}, 255, 59, 48, 0));
    EXPECT_FALSE(nearColour({250, 59, 48, 255}, 255, 59, 48, 2));
    // Position comes first, then size, and whole numbers keep one decimal, so 100 is written as
    // 100.0.
    EXPECT_EQ(describeOptionalRect(QRectF(100, 81, 220, 159)), u"Optional((100.0, 81.0, 220.0, 159.0))");
    EXPECT_EQ(describeOptionalRect(QRectF(0.5, 47.5, 1, 2)), u"Optional((0.5, 47.5, 1.0, 2.0))");
    EXPECT_EQ(describeOptionalRect(std::nullopt), u"nil");
}

TEST_F(SelfTestHarness, TheLeftoverCheckMeasuresTheRunNotTheUser)
{
    ASSERT_TRUE(QDir().mkpath(Inkwen::Exporter::dragFolder() + QStringLiteral("/EARLIER")));
    Lines out;
    SelfTestRun run(out.sink());
    // Must be taken after EARLIER is there and before DURING is made, since what counts as left
    // behind is measured against this list.
    const QStringList before = SelfTestRun::dragFolderEntries();
    EXPECT_TRUE(run.checkNothingLeft(before)) << "the user's earlier drag stays and is no fault";
    ASSERT_TRUE(QDir().mkpath(Inkwen::Exporter::dragFolder() + QStringLiteral("/DURING")));
    EXPECT_FALSE(run.checkNothingLeft(before)) << "one made during the run is";
    ASSERT_TRUE(QDir().mkpath(run.folder()));
    // A fresh list already holds both drag folders, so only the run's own folder can cause this
    // failure.
    EXPECT_FALSE(run.checkNothingLeft(SelfTestRun::dragFolderEntries())) << "the run folder still there";
    // run() is not called in this test, so the folder made here by hand is also removed by hand.
    QDir(run.folder()).removeRecursively();
}
