#include "TestRun.h"

#include "ChildRun.h"

#include "Platform/Image/VipsRuntime.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <optional>

// Under LeakSanitizer: the HEVC encoder that libheif and FFmpeg drive loses
// one settings block each time an encoder is opened (see cmake/lsan.supp),
// and the D-Bus client library that Qt's X11 platform starts keeps a buffer
// for the life of the process; they are the libraries', not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\nleak:libdbus-1.so\n"; }

namespace TestSupport {

int runTests(int argc, char** argv, const TestRun& run)
{
    // A child copy that runInChild started keeps the parent's home and
    // folders; its answer's descriptor stays out of the programs it starts.
    const bool child = ChildRun::isChild();
    if (child)
        ::fcntl(ChildRun::answerDescriptor, F_SETFD, FD_CLOEXEC);
    if (run.platform)
        qputenv("QT_QPA_PLATFORM", run.platform);
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Home, settings, data, the user folders, the bin and temporary files
    // live in a folder of the run's own, never the user's nor another
    // program's running beside it; the clipboard, the sound output and the
    // screen capture are in-memory stand-ins unless the run drives them.
    std::optional<QTemporaryDir> home;
    std::optional<QTemporaryDir> temporary;
    if (!child) {
        home.emplace();
        qputenv("HOME", home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_STATE_HOME", (home->path() + QStringLiteral("/.local/state")).toUtf8());
        QDir().mkpath(home->path() + QStringLiteral("/.local/share"));
        // Beside the home, not inside it: paths under the home are shown as "~/...".
        temporary.emplace();
        qputenv("TMPDIR", temporary->path().toUtf8());
    }
    if (!run.realClipboard)
        qputenv("KESP_CLIPBOARD", "memory");
    qputenv("KESP_SOUND", "memory");
    if (!run.realScreenCapture)
        qputenv("KESP_SCREEN_CAPTURE", "memory");
    qunsetenv("XDG_DOWNLOAD_DIR");
    qunsetenv("XDG_DESKTOP_DIR");
    qunsetenv("XDG_DOCUMENTS_DIR");
    // The last change to the environment, before the application's threads.
    Platform::VipsRuntime::prepareEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace TestSupport
