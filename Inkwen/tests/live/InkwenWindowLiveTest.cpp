// Runs under an X server: the editor's window is mapped when the tool opens a
// picture, shows it, and the notch's "Mark it up" job opens the same window.

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Window/Controller.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Inkwen;

TEST(InkwenWindowLiveTest, OpensMapsAndShowsThePicture)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Drawn shot.png"));
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(path));
    const QList<QUrl> files = {QUrl::fromLocalFile(path)};

    InkwenTool tool;
    tool.start(true);
    tool.open(files);
    QWidget* window = tool.controller()->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    EXPECT_EQ(window->windowHandle()->title(), u"Inkwen");
    ASSERT_TRUE(tool.editor()->document());
    EXPECT_EQ(tool.editor()->source().name, u"Drawn shot");
    EXPECT_EQ(tool.editor()->document()->sheet().picture.pixelSize(), QSize(640, 400));

    // What the notch does with the editor's one job: open the tool with the file.
    const auto jobs = ToolKit::ToolType::of<InkwenTool>().fileJobs(files);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().title, u"Mark it up");
    ASSERT_TRUE(jobs.first().opens);
    window->hide();
    tool.open(files);
    EXPECT_EQ(tool.controller()->window(), window) << "the same window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
}
