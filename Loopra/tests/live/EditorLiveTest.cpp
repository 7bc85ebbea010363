// Runs under an X server with a window manager: the editor opened as the
// registry opens it, driven by keys pressed through XTEST, exports a GIF.
#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ClipModel.h"
#include "Loopra/Window/AppDelegate.h"
#include "Loopra/Window/MainWindow.h"
#include "Loopra/Window/Questions.h"
#include "Platform/Media/RawMovieWriter.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ScreenPicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#ifndef KESP_LOOPRA_PICTURES
#define KESP_LOOPRA_PICTURES "pictures/loopra"
#endif

using TestSupport::waitFor;

namespace {

// A 3-second movie whose every frame has a colour of its own.
bool writeMovie(const QString& path)
{
    Platform::RawMovieSpec spec;
    spec.width = 160;
    spec.height = 90;
    spec.timeScale = 25;
    spec.frameRate = 25;
    auto writer = Platform::RawMovieWriter::create(path, spec);
    if (!writer)
        return false;
    QImage picture(160, 90, QImage::Format_RGB32);
    for (int i = 0; i < 75; ++i) {
        picture.fill(QColor::fromHsv((i * 37) % 360, 200, 80 + (i * 7) % 170));
        if (!writer->addFrame(picture, i))
            return false;
    }
    return writer->finish();
}

int framesIn(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                           "stream=nb_read_frames", "-of", "csv=p=0", path});
    if (!probe.waitForFinished(30000))
        return -1;
    bool ok = false;
    const int frames = probe.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? frames : -1;
}

} // namespace

TEST(EditorLive, KeysPlayTrimAndExportAGIF)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
    QTemporaryDir dir;
    const QString movie = QDir(dir.path()).filePath(QStringLiteral("Screen Recording.mp4"));
    ASSERT_TRUE(writeMovie(movie));
    {
        Loopra::LoopraTool tool;
        tool.start(true);
        tool.open({QUrl::fromLocalFile(movie)});
        Loopra::AppDelegate* controller = tool.controller();
        ASSERT_NE(controller, nullptr);
        auto questions = std::make_shared<Loopra::ScriptedQuestions>();
        const QString gif = QDir(dir.path()).filePath(QStringLiteral("out.gif"));
        questions->placeAnswer = QUrl::fromLocalFile(gif);
        controller->setQuestions(questions);
        Loopra::ClipModel* model = controller->model();
        QWidget* window = controller->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(TestSupport::waitForExposed(window));
        EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Video to GIF"));
        ASSERT_TRUE(waitFor([&] { return model->clip().has_value(); }));
        window->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));

        TestSupport::XTestInput keyboard;
        ASSERT_TRUE(keyboard.pressKeys({XK_space}));
        ASSERT_TRUE(waitFor([&] { return model->isPlaying(); }));
        ASSERT_TRUE(waitFor([&] { return model->playhead() > 0.3; }));
        ASSERT_TRUE(keyboard.pressKeys({XK_space}));
        ASSERT_TRUE(waitFor([&] { return !model->isPlaying(); }));
        model->seek(0.5);
        ASSERT_TRUE(keyboard.pressKeys({XK_i}));
        ASSERT_TRUE(waitFor([&] { return std::abs(model->selection().start - 0.5) < 1e-9; }));
        model->seek(2.0);
        ASSERT_TRUE(keyboard.pressKeys({XK_o}));
        ASSERT_TRUE(waitFor([&] { return std::abs(model->selection().end - 2.04) < 1e-9; }));

        EXPECT_TRUE(TestSupport::saveWindowPicture(window, QStringLiteral(KESP_LOOPRA_PICTURES "/window-live.png")));

        const Loopra::GIFPlan plan =
            Loopra::GIFPlan::make(*model->clip(), model->selection(), model->gif().fps, model->gif().width, model->gif().speed);
        ASSERT_TRUE(keyboard.pressKeys({XK_Control_L, XK_e}));
        ASSERT_TRUE(waitFor([&] { return model->exportState().which == Loopra::ExportState::Case::done; }, 60000))
            << model->exportState().message.toStdString();
        EXPECT_EQ(framesIn(gif), plan.frameCount());
        tool.stop();
    }
}
