// Runs under an X server (scripts/x11-run): each tool's window opened as the
// registry opens it, one of its file dialogs brought up with the tool's own
// keys (pressed through XTEST), then the application told to quit while the
// dialog waits. The program must leave in order, with status 0, and write
// nothing beside the files it was given.
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QColor>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <functional>

namespace {

using TestSupport::Desktop;

// The inputs a tool is opened with, made by the test in its folder.
using MakeInputs = std::function<QStringList(const QDir& folder)>;

// The one colour of every input: nothing else in a tool window has it, so
// once the window shows it the input is loaded and its keys act on it.
const QColor inputColour(0xd0, 0x30, 0xa0);
const QString inputSource = QStringLiteral("color=c=0xd030a0:");

QStringList movie(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Screen Recording.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           inputSource + "size=320x240:rate=25", "-t", "2", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? QStringList{path} : QStringList();
}

QStringList picture(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Screenshot.png"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i", inputSource + "size=640x400",
                                           "-frames:v", "1", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? QStringList{path} : QStringList();
}

enum class Quit { signal, controlQ };

struct Case {
    const char* name;
    const char* tool;
    MakeInputs inputs;           // none: the tool opens without files
    QString window;              // the tool window's title
    QList<xcb_keysym_t> keys;    // the tool's keys that bring the dialog up
    QString dialog;              // how the dialog's title begins
    Quit quit;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

class ToolQuitLive : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        windowManager = std::make_unique<TestSupport::WindowManager>();
        (void)windowManager->ensure();  // each case asserts that one runs
    }
    static void TearDownTestSuite() { windowManager.reset(); }
    static inline std::unique_ptr<TestSupport::WindowManager> windowManager;
};

TEST_P(ToolQuitLive, QuittingWithTheDialogUpLeavesInOrderAndWritesNothing)
{
    const Case& c = GetParam();
    Desktop desk;
    ASSERT_TRUE(desk.isUsable()) << "needs an X11 display";
    ASSERT_TRUE(desk.windowManagerRuns()) << "openbox is needed";

    QTemporaryDir home;
    QTemporaryDir work;
    const QDir folder(work.path());
    const QStringList inputs = c.inputs ? c.inputs(folder) : QStringList();
    ASSERT_TRUE(!c.inputs || !inputs.isEmpty()) << "the test could not make its input";
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    environment.insert("TMPDIR", home.path());
    environment.insert("KESP_CLIPBOARD", "memory");
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QStringLiteral(KESP_TOOL_WINDOW), QStringList{c.tool} + inputs);
    ASSERT_TRUE(host.waitForStarted());
    const auto stop = qScopeGuard([&] {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished();
        }
    });

    // The window is this program's own, not one of an earlier program that
    // the window manager has not forgotten yet, and its keys go to it.
    ASSERT_TRUE(desk.waitFor([&] {
        return desk.activeTitle() == c.window && desk.activeProcess() == host.processId() && desk.activeHasFocus();
    })) << "the tool window never had the keyboard; windows: " << desk.titles().join(", ").toStdString();
    // As a person would, the keys come once the window shows what it opened.
    if (c.inputs) {
        ASSERT_TRUE(desk.waitFor([&] { return desk.activeShows(inputColour); })) << "the window never showed its input";
    }

    TestSupport::XTestInput keyboard;
    ASSERT_TRUE(keyboard.pressKeys(c.keys)) << "a key has no keycode";
    ASSERT_TRUE(desk.waitFor([&] { return desk.activeTitle().startsWith(c.dialog) && desk.activeHasFocus(); }))
        << "no dialog with the keyboard; active: " << desk.activeTitle().toStdString()
        << "; windows: " << desk.titles().join(", ").toStdString();

    switch (c.quit) {
    case Quit::signal:
        host.terminate();
        break;
    case Quit::controlQ:
        ASSERT_TRUE(keyboard.pressKeys({XK_Control_L, XK_q})) << "a key has no keycode";
        break;
    }
    ASSERT_TRUE(host.state() == QProcess::NotRunning || host.waitForFinished(30000))
        << "the program did not leave; windows: " << desk.titles().join(", ").toStdString();
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), before);
    EXPECT_TRUE(desk.waitFor([&] { return desk.titles().isEmpty(); }))
        << "a window outlived the program: " << desk.titles().join(", ").toStdString();
}

const QList<xcb_keysym_t> controlO{XK_Control_L, XK_o};
const QList<xcb_keysym_t> controlS{XK_Control_L, XK_s};

const QList<Case> cases{
    {"VideoOpenOnSignal", "loopra", {}, "Video to GIF", controlO, "Choose a video", Quit::signal},
    {"VideoExportOnSignal", "loopra", movie, "Video to GIF", {XK_Control_L, XK_e}, "Choose where to save", Quit::signal},
    {"ConverterOpenOnSignal", "photrel", {}, "Image Converter", controlO, "Choose images", Quit::signal},
    {"WorkbenchOpenOnSignal", "leafrin", {}, "PDF Tools", controlO, "Open", Quit::signal},
    {"FramerOpenOnSignal", "kadrel", {}, "Screenshot Frames", controlO, "Choose a screenshot", Quit::signal},
    {"FramerSaveOnSignal", "kadrel", picture, "Screenshot Frames", controlS, "Save Image", Quit::signal},
    {"AnnotationOpenOnSignal", "inkwen", {}, "Inkwen", controlO, "Choose a picture", Quit::signal},
    {"AnnotationSaveOnSignal", "inkwen", picture, "Inkwen", controlS, "Save", Quit::signal},
    {"RenameOpenOnSignal", "relabo", {}, "Batch Rename", controlO, "Choose the files", Quit::signal},
    // Ctrl+Q typed into the dialog: the same quit as the menu's.
    {"VideoOpenOnControlQ", "loopra", {}, "Video to GIF", controlO, "Choose a video", Quit::controlQ},
    {"VideoExportOnControlQ", "loopra", movie, "Video to GIF", {XK_Control_L, XK_e}, "Choose where to save", Quit::controlQ},
    {"ConverterOpenOnControlQ", "photrel", {}, "Image Converter", controlO, "Choose images", Quit::controlQ},
    {"WorkbenchOpenOnControlQ", "leafrin", {}, "PDF Tools", controlO, "Open", Quit::controlQ},
    {"FramerOpenOnControlQ", "kadrel", {}, "Screenshot Frames", controlO, "Choose a screenshot", Quit::controlQ},
    {"FramerSaveOnControlQ", "kadrel", picture, "Screenshot Frames", controlS, "Save Image", Quit::controlQ},
    {"AnnotationOpenOnControlQ", "inkwen", {}, "Inkwen", controlO, "Choose a picture", Quit::controlQ},
    {"AnnotationSaveOnControlQ", "inkwen", picture, "Inkwen", controlS, "Save", Quit::controlQ},
    {"RenameOpenOnControlQ", "relabo", {}, "Batch Rename", controlO, "Choose the files", Quit::controlQ},
};

INSTANTIATE_TEST_SUITE_P(Tools, ToolQuitLive, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
