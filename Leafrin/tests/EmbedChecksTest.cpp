/*
 * Tests the self-checks that judge the embedded sample interface, by feeding them widgets with
 * known defects and reading what they print. The printed lines are cut down to verdict and name,
 * so a case passes when just the expected checks fail, in the expected order. A second part runs
 * the whole embedding check while another thread makes a demo folder of its own, to show that the
 * check looks at the preview's own folder and at no other.
 */
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/SelfTest/SampleDocs.h"
#include "Leafrin/Snapshot/PreviewModel.h"
#include "Leafrin/Views/HostingController.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/ThumbnailCache.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using Leafrin::SelfTest::Checks;

// Named, not anonymous: test files are compiled together in batches.
namespace embedcheck {

const QString made = QStringLiteral("embed: the sample interface is made");
const QString atWork = QStringLiteral("embed: the sample shows a document at work, drawn for the app's window");
const QString fills = QStringLiteral("embed: the sample interface fills the app window's room");
const QString takes = QStringLiteral("embed: \u2026and takes the size it is given, not one of its own");
const QString noneLeft = QStringLiteral("embed: \u2026and leaves no sample files behind");

// The lines the checks print for the interface, with "PASS"/"FAIL" and the name only.
QStringList linesFor(std::unique_ptr<QWidget> interface, int* failures)
{
    // A fresh counter for each call, so the failures handed back belong to this interface alone.
    // Standard output has to be captured before the checks run, since their lines are read from
    // there and not from the object.
    Checks checks;
    testing::internal::CaptureStdout();
    Leafrin::SelfTest::sampleInterfaceChecks(checks, std::move(interface));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    *failures = checks.failures();
    QStringList lines;
    // Cuts at the first two spaces followed by a bracket, where a detail such as a measured size
    // begins. The two spaces after PASS or FAIL are not followed by a bracket, so the verdict and
    // the name stay whole.
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(line.section(QStringLiteral("  ("), 0, 0));
    return lines;
}

QString pass(const QString& name) { return QStringLiteral("PASS  ") + name; }
QString fail(const QString& name) { return QStringLiteral("FAIL  ") + name; }

} // namespace embedcheck

using namespace embedcheck;

TEST(EmbedChecks, EachSampleCheckFailsForTheReasonItNames)
{
    Leafrin::ThumbnailCache cache;
    const auto model = Leafrin::PreviewModel::makeEmbedded(cache);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->tool(), Leafrin::Tool::organise);
    Leafrin::ViewContext context;
    context.thumbnails = &cache;

    // The widget comes from a function, so each one is built when its case runs and destroyed
    // before the next is made. They share one model and one cache, which are declared first and so
    // outlive them.
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QStringList lines;
    };
    // The plain widget yields a single line, because the other checks have nothing to look at once
    // the interface is not the expected kind. The 1200 by 800 minimum fails both size checks,
    // while the 600 by 400 maximum fails just the one about taking the size given.
    const QList<Case> cases{
        {"the tool's own", [&] { return Leafrin::HostingController::make(model.get(), &cache); },
         {pass(atWork), pass(fills), pass(takes)}},
        {"not the workbench", [] { return new QWidget; }, {fail(made)}},
        {"the window's view, not the embedded one",
         [&] { return new Leafrin::MainView(model.get(), false, false, context); },
         {fail(atWork), pass(fills), pass(takes)}},
        {"larger than the room", [&] {
             QWidget* view = Leafrin::HostingController::make(model.get(), &cache);
             view->setMinimumSize(1200, 800);
             return view;
         },
         {pass(atWork), fail(fills), fail(takes)}},
        {"a size of its own", [&] {
             QWidget* view = Leafrin::HostingController::make(model.get(), &cache);
             view->setMaximumSize(600, 400);
             return view;
         },
         {pass(atWork), pass(fills), fail(takes)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        const QStringList lines = linesFor(std::unique_ptr<QWidget>(c.make()), &failures);
        EXPECT_EQ(lines, c.lines) << qPrintable(lines.join(u'\n'));
        EXPECT_EQ(failures, c.lines.filter(QStringLiteral("FAIL")).size());
    }

    // Another tool showing: not the sample at work.
    model->setTool(Leafrin::Tool::merge);
    int failures = 0;
    EXPECT_EQ(linesFor(std::unique_ptr<QWidget>(Leafrin::HostingController::make(model.get(), &cache)), &failures),
              (QStringList{fail(atWork), pass(fills), pass(takes)}));
}

// The temporary folder is shared: another program may make a demo folder
// there while the embedding checks run. Here one appears as soon as the
// preview's own demo folder exists, and the check still passes; it is left
// alone. A preview whose demo folder stays is still caught.
TEST(EmbedChecks, OnlyThePreviewsOwnDemoFolderCounts)
{
    const QDir temporary(QDir::tempPath());
    const QString stranger = temporary.filePath(QStringLiteral("Leafrin-demo-another-program"));
    std::atomic_bool finished{false};
    std::thread otherProgram([&] {
        // The loop ends when a demo folder shows up or when the checks are over, and the
        // stranger's folder is made in both cases. That is why its existence can be tested below
        // whatever the timing.
        while (!finished && temporary.entryList({QStringLiteral("Leafrin-demo-*")}, QDir::Dirs).isEmpty())
            std::this_thread::yield();
        QDir().mkpath(stranger);
    });
    Checks checks;
    testing::internal::CaptureStdout();
    Leafrin::SelfTest::embedChecks(checks);
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Has to come before the join: if no demo folder was ever seen, the thread would otherwise
    // spin forever and the join would never return.
    finished = true;
    otherProgram.join();
    EXPECT_TRUE(output.contains(pass(noneLeft))) << qPrintable(output);
    EXPECT_EQ(checks.failures(), 0) << qPrintable(output);
    EXPECT_TRUE(QFileInfo::exists(stranger));
    QDir(stranger).removeRecursively();

    // A preview whose demo files were not removed.
    const auto kept = Leafrin::PreviewModel::make();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(Leafrin::SelfTest::sampleFilesLeftBehind(*kept));
    Leafrin::SampleDocs::removeDemoFiles();
    EXPECT_FALSE(Leafrin::SelfTest::sampleFilesLeftBehind(*kept));
}
