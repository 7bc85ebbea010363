// Runs under an X server (scripts/x11-run): each tool's window opened as the
// registry opens it, one of its file dialogs brought up with the tool's own
// keys (pressed through XTEST), then the application told to quit while the
// dialog waits. The program must leave in order, with status 0, and write
// nothing beside the files it was given.
#include "Platform/tests/support/XTestPointer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <functional>

namespace {

// The X server as the tests see it: window titles, the active window, keys.
class Desk {
public:
    Desk() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Desk() { xcb_disconnect(m_connection); }

    bool isUsable() const { return !xcb_connection_has_error(m_connection); }

    bool windowManagerRuns() { return !windows("_NET_SUPPORTING_WM_CHECK").isEmpty(); }

    // The title of the window the window manager calls active; empty when none.
    QString activeTitle()
    {
        const QList<xcb_window_t> active = windows("_NET_ACTIVE_WINDOW");
        return active.isEmpty() || active.first() == XCB_WINDOW_NONE ? QString() : title(active.first());
    }

    // The process that owns the active window; 0 when unknown.
    qint64 activeProcess()
    {
        const QList<xcb_window_t> active = windows("_NET_ACTIVE_WINDOW");
        if (active.isEmpty() || active.first() == XCB_WINDOW_NONE)
            return 0;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, active.first(), atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        qint64 pid = 0;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return pid;
    }

    QStringList titles()
    {
        QStringList all;
        for (xcb_window_t window : windows("_NET_CLIENT_LIST"))
            all << title(window);
        return all;
    }

    // Presses the keys together, then lets them go in the reverse order.
    void press(const QList<xcb_keysym_t>& symbols)
    {
        XTestPointer keyboard;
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

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    QList<xcb_window_t> windows(const char* property)
    {
        QList<xcb_window_t> found;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, atom(property), XCB_ATOM_WINDOW, 0, 1024), nullptr);
        if (reply) {
            const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
            for (int i = 0; i < count; ++i)
                found << values[i];
        }
        std::free(reply);
        return found;
    }

    QString title(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024), nullptr);
        QString text;
        if (reply)
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                     xcb_get_property_value_length(reply));
        std::free(reply);
        return text;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

bool waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The inputs a tool is opened with, made by the test in its folder.
using MakeInputs = std::function<QStringList(const QDir& folder)>;

QStringList movie(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Screen Recording.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=320x240:rate=25", "-t", "2", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? QStringList{path} : QStringList();
}

QStringList picture(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Screenshot.png"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x400",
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
        Desk desk;
        if (desk.isUsable() && !desk.windowManagerRuns()) {
            windowManager = new QProcess;
            windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            windowManager->waitForStarted();
            waitFor([&] { return desk.windowManagerRuns(); });
        }
    }
    static void TearDownTestSuite()
    {
        if (windowManager) {
            windowManager->kill();
            windowManager->waitForFinished();
            delete windowManager;
            windowManager = nullptr;
        }
    }
    static inline QProcess* windowManager = nullptr;
};

TEST_P(ToolQuitLive, QuittingWithTheDialogUpLeavesInOrderAndWritesNothing)
{
    const Case& c = GetParam();
    Desk desk;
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
    // the window manager has not forgotten yet.
    ASSERT_TRUE(waitFor([&] { return desk.activeTitle() == c.window && desk.activeProcess() == host.processId(); }))
        << "the tool window never became active; windows: " << desk.titles().join(", ").toStdString();
    // The window's content (a clip loading, say) settles before its keys.
    QThread::msleep(1500);
    ASSERT_TRUE(waitFor([&] {
        if (desk.activeTitle().startsWith(c.dialog))
            return true;
        desk.press(c.keys);
        return waitFor([&] { return desk.activeTitle().startsWith(c.dialog); }, 3000);
    }, 45000)) << "no dialog; active: " << desk.activeTitle().toStdString()
                << "; windows: " << desk.titles().join(", ").toStdString();

    switch (c.quit) {
    case Quit::signal:
        host.terminate();
        break;
    case Quit::controlQ:
        // As a person would, the key is pressed again when the first press
        // came before the window manager had given the dialog the keyboard
        // (a sanitizer build on a busy machine can take many seconds).
        QThread::msleep(300);
        for (int press = 0; press < 8 && !host.waitForFinished(press == 0 ? 0 : 5000); ++press)
            desk.press({XK_Control_L, XK_q});
        break;
    }
    ASSERT_TRUE(host.state() == QProcess::NotRunning || host.waitForFinished(30000))
        << "the program did not leave; windows: " << desk.titles().join(", ").toStdString();
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), before);
    EXPECT_TRUE(waitFor([&] { return desk.titles().isEmpty(); }, 5000))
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
