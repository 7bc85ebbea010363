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
#include "Platform/tests/support/XTestPointer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#ifndef KESP_LOOPRA_PICTURES
#define KESP_LOOPRA_PICTURES "pictures/loopra"
#endif

namespace {

template <typename Condition>
bool waitFor(Condition condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

bool windowManagerRuns()
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_atom_t check = Platform::X11::internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Platform::X11::qtRootWindow(), check, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return runs;
}

void press(XTestPointer& keyboard, const QList<xcb_keysym_t>& symbols)
{
    xcb_key_symbols_t* table = xcb_key_symbols_alloc(keyboard.connection());
    QList<xcb_keycode_t> codes;
    for (xcb_keysym_t symbol : symbols) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(table, symbol);
        ASSERT_NE(found, nullptr);
        codes.append(found[0]);
        std::free(found);
    }
    xcb_key_symbols_free(table);
    for (xcb_keycode_t code : codes)
        keyboard.key(code, true);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        keyboard.key(*it, false);
}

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
    QProcess windowManager;
    if (!windowManagerRuns()) {
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted()) << "openbox is needed";
        ASSERT_TRUE(waitFor(windowManagerRuns));
    }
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
        ASSERT_TRUE(waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Video to GIF"));
        ASSERT_TRUE(waitFor([&] { return model->clip().has_value(); }));
        window->activateWindow();
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));

        XTestPointer keyboard;
        press(keyboard, {XK_space});
        ASSERT_TRUE(waitFor([&] { return model->isPlaying(); }));
        ASSERT_TRUE(waitFor([&] { return model->playhead() > 0.3; }));
        press(keyboard, {XK_space});
        ASSERT_TRUE(waitFor([&] { return !model->isPlaying(); }));
        model->seek(0.5);
        press(keyboard, {XK_i});
        ASSERT_TRUE(waitFor([&] { return std::abs(model->selection().start - 0.5) < 1e-9; }));
        model->seek(2.0);
        press(keyboard, {XK_o});
        ASSERT_TRUE(waitFor([&] { return std::abs(model->selection().end - 2.04) < 1e-9; }));

        QCoreApplication::processEvents();
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        QDir().mkpath(QStringLiteral(KESP_LOOPRA_PICTURES));
        EXPECT_TRUE(shot.save(QStringLiteral(KESP_LOOPRA_PICTURES "/window-live.png")));

        const Loopra::GIFPlan plan =
            Loopra::GIFPlan::make(*model->clip(), model->selection(), model->gif().fps, model->gif().width, model->gif().speed);
        press(keyboard, {XK_Control_L, XK_e});
        ASSERT_TRUE(waitFor([&] { return model->exportState().which == Loopra::ExportState::Case::done; }, 60000))
            << model->exportState().message.toStdString();
        EXPECT_EQ(framesIn(gif), plan.frameCount());
        tool.stop();
    }
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.kill();
        windowManager.waitForFinished();
    }
}
