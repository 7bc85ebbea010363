#include "CatchApp/Registry/Rack.h"
#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ClipModel.h"
#include "Loopra/Window/AppDelegate.h"
#include "Platform/Media/RawMovieWriter.h"
#include "ToolKit/Host/ToolHost.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using CatchApp::Rack;

// A video dropped on "Make a GIF" opens the editor's window with that video.
TEST(GifFromTheNotch, TheRegistryOpensTheEditorWithTheVideo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Screen Recording.mp4"));
    {
        Platform::RawMovieSpec spec;
        spec.width = 64;
        spec.height = 36;
        auto writer = Platform::RawMovieWriter::create(path, spec);
        ASSERT_TRUE(writer);
        QImage picture(64, 36, QImage::Format_RGB32);
        for (int i = 0; i < 15; ++i) {
            picture.fill(QColor(i * 16, 80, 160));
            ASSERT_TRUE(writer->addFrame(picture, i));
        }
        ASSERT_TRUE(writer->finish());
    }
    const QList<QUrl> files{QUrl::fromLocalFile(path)};
    const std::optional<ToolKit::ToolType> type = Rack::toolType(QStringLiteral("loopra"));
    ASSERT_TRUE(type.has_value());
    std::optional<ToolKit::FileJob> gif;
    for (const ToolKit::FileJob& job : type->fileJobs(files))
        if (job.title == QStringLiteral("Make a GIF"))
            gif = job;
    ASSERT_TRUE(gif.has_value());
    ASSERT_TRUE(gif->opens);

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("loopra"), *gif, 0), files);
    auto* tool = qobject_cast<Loopra::LoopraTool*>(rack.live(QStringLiteral("loopra")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->controller(), nullptr);
    Loopra::ClipModel* model = tool->controller()->model();
    QDeadlineTimer safety(30000);
    while (!model->clip() && !safety.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(model->clip().has_value());
    EXPECT_EQ(model->clip()->path(), path);

    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && ToolKit::ToolHost::owner(window) == QStringLiteral("loopra"))
            shown = window;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Video to GIF"));
    rack.stopAll();
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && ToolKit::ToolHost::owner(window) == QStringLiteral("loopra"));
}
