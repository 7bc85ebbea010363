// Runs under an X server: opening the converter with two pictures maps its
// window, titled as the tool, listing both.

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FileList.h"
#include "Photrel/MainView/FileRow.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/MainWindow.h"
#include "Photrel/MainView/MainView.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Photrel;

TEST(PhotrelWindowLiveTest, OpenWithTwoPicturesShowsBoth)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    QList<QUrl> files;
    for (const auto& [name, colour] : {std::pair{"harbour.png", QColor(30, 120, 200)}, {"tram.jpg", QColor(220, 160, 40)}}) {
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(picture.save(path));
        files.append(QUrl::fromLocalFile(path));
    }

    PhotrelTool tool;
    tool.start(true);
    tool.open(files);
    MainWindow* window = tool.delegate()->mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    EXPECT_EQ(window->windowHandle()->title(), u"Image Converter");

    ASSERT_TRUE(QTest::qWaitFor([&] { return tool.model()->items().size() == 2; }, 30000));
    // The rows show once the list has laid them out.
    const auto shown = [&] {
        QStringList names;
        for (FileRow* row : window->content()->list()->rows())
            if (row->isVisible())
                names.append(row->item().url.fileName());
        return names;
    };
    QStringList listed;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (listed = shown()).size() == 2; }, 30000));
    EXPECT_EQ(listed, (QStringList{"harbour.png", "tram.jpg"}));
    tool.stop();
    EXPECT_EQ(tool.delegate(), nullptr);
}
