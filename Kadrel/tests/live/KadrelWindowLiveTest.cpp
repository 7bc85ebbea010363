// Runs under an X server: the framer's window is mapped when the tool opens,
// frames a picture it is opened with, and the notch's framer job opens the
// same window.

#include "Kadrel/KadrelTool.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Window/AppDelegate.h"

#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Kadrel;

TEST(KadrelWindowLiveTest, OpensMapsAndFrames)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    KadrelTool tool;
    tool.start(true);
    tool.open();
    QWidget* window = tool.controller()->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    EXPECT_EQ(window->windowHandle()->title(), u"Screenshot Frames");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Drawn shot.png"));
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(path));
    const QList<QUrl> files = {QUrl::fromLocalFile(path)};

    // What the notch does with the framer's one job: open the tool with the file.
    const auto jobs = ToolKit::ToolType::of<KadrelTool>().fileJobs(files);
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_TRUE(jobs.first().opens);
    AppModel* model = tool.controller()->model();
    QSignalSpy previews(model, &AppModel::previewChanged);
    window->hide();
    tool.open(files);
    EXPECT_EQ(tool.controller()->window(), window) << "the same window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    ASSERT_TRUE(model->shot().has_value());
    EXPECT_EQ(model->shot()->name, QStringLiteral("Drawn shot"));
    ASSERT_TRUE(previews.wait(20000) || !model->preview().isNull());
    EXPECT_FALSE(model->preview().isNull());
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
}
