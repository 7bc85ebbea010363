/*
 * Runs a short made-up video through the whole path from drop to editor. The movie is written to a
 * temporary folder, the registry's job for it is looked up by title, and a rack opens that job.
 * Events are then pumped until the editor's model holds the clip, and stopping the rack must take
 * the window off the screen.
 */
#include "FromTheNotch.h"

#include "CatchApp/Registry/Rack.h"
#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ClipModel.h"
#include "Loopra/Window/AppDelegate.h"
#include "Platform/Media/RawMovieWriter.h"

#include <QDeadlineTimer>
#include <QImage>
#include <gtest/gtest.h>

using CatchApp::Rack;

// A video dropped on "Make a GIF" opens the editor's window with that video.
TEST(GifFromTheNotch, TheRegistryOpensTheEditorWithTheVideo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Screen Recording.mp4"));
    {
        // The inner block ends the writer's life before the file is handed to the tool.
        Platform::RawMovieSpec spec;
        spec.width = 64;
        spec.height = 36;
        auto writer = Platform::RawMovieWriter::create(path, spec);
        ASSERT_TRUE(writer);
        QImage picture(64, 36, QImage::Format_RGB32);
        for (int i = 0; i < 15; ++i) {
            // Red climbs with the frame number, so each frame differs: 0 for the first, 14 * 16 =
            // 224 for the last, within the 255 a colour allows.
            picture.fill(QColor(i * 16, 80, 160));
            ASSERT_TRUE(writer->addFrame(picture, i));
        }
        ASSERT_TRUE(writer->finish());
    }
    const QList<QUrl> files{QUrl::fromLocalFile(path)};
    const auto gif = FromTheNotch::job(QStringLiteral("loopra"), files, QStringLiteral("Make a GIF"));
    ASSERT_TRUE(gif.has_value());
    ASSERT_TRUE(gif->opens);

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("loopra"), *gif, 0), files);
    auto* tool = qobject_cast<Loopra::LoopraTool*>(rack.live(QStringLiteral("loopra")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->controller(), nullptr);
    Loopra::ClipModel* model = tool->controller()->model();
    QDeadlineTimer safety(30000);
    // The clip may arrive only through the event loop, so events are run in turns of up to 20 ms.
    // After 30 seconds the loop gives up and the assertion below fails instead of hanging.
    while (!model->clip() && !safety.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(model->clip().has_value());
    EXPECT_EQ(model->clip()->path(), path);

    QWidget* shown = FromTheNotch::shownWindow(QStringLiteral("loopra"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Video to GIF"));
    rack.stopAll();
    EXPECT_EQ(FromTheNotch::shownWindow(QStringLiteral("loopra")), nullptr);
}
