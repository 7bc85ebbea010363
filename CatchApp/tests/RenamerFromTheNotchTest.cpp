/*
 * Follows two files from the renamer's offered job through the rack to its open window. The job
 * comes from the real type, the rack makes the tool, and the tool's model is read once its scan
 * has ended.
 */
#include "FromTheNotch.h"

#include "CatchApp/Registry/Rack.h"
#include "Relabo/RelaboTool.h"
#include "Relabo/Window/AppDelegate.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

using CatchApp::Rack;

// Two files dropped on "Rename them" open the renamer's window with both listed.
TEST(RenamerFromTheNotch, TheRegistryOpensTheWindowListingTheFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QUrl> files = FromTheNotch::writeFiles(dir, {"b.txt", "a.txt"});
    ASSERT_EQ(files.size(), 2);
    const std::optional<ToolKit::ToolType> type = Rack::toolType(QStringLiteral("relabo"));
    ASSERT_TRUE(type.has_value());
    const QList<ToolKit::FileJob> jobs = type->fileJobs(files);
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_EQ(jobs.first().title, QStringLiteral("Rename them"));

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("relabo"), jobs.first(), 0), files);
    // The cast gives null both when no tool is live and when the live one is of another class.
    auto* tool = qobject_cast<Relabo::RelaboTool*>(rack.live(QStringLiteral("relabo")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->model(), nullptr);
    QDeadlineTimer safety(20000);
    // The scan ends while events are handled, so the list isn't complete before that. The 20
    // seconds keep a stuck scan from hanging the run.
    while (tool->model()->scanning() && !safety.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QWidget* shown = FromTheNotch::shownWindow(QStringLiteral("relabo"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Batch Rename"));
    QStringList names;
    for (const Relabo::FileItem& item : tool->model()->items())
        names.append(item.name);
    // Sorted by name, though "b.txt" was named first.
    EXPECT_EQ(names, (QStringList{"a.txt", "b.txt"}));
    rack.stopAll();
    EXPECT_EQ(FromTheNotch::shownWindow(QStringLiteral("relabo")), nullptr);
}
