// Runs under an X server (scripts/x11-run): the real kesp program, started
// afresh with a home of its own, is asked to quit (SIGTERM, as the desktop
// asks) while another program holds the X server grabbed, as a screen
// grabber does for a moment and one that went wrong does for good. Until
// the grab is let go, whatever the program asks of the server waits, and so
// did its end: the windows' and the tray's last words to the server, and
// Qt's own teardown. It must end by itself, in order (status 0), within the
// quit's bound, while the grab is still held.
#include "Platform/Threads/EndOfRun.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/ServerGrab.h"
#include "TestSupport/Live/WindowManager.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace {

// The welcome window's "Got it".
const QColor kGotIt(0x2c, 0xd4, 0xbe);

} // namespace

TEST(QuitInAGrabLive, TheProgramEndsWhileAnotherProgramHoldsTheServerGrabbed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
    TestSupport::KespProgram program(QStringLiteral(KESP_PROGRAM), home.path());
    ASSERT_TRUE(program.start()) << "kesp did not start";
    ASSERT_TRUE(program.waitUntilWelcomed()) << "kesp never showed its welcome window: " << program.output().toStdString();
    // Drawn: Qt has handled the window's mapping, for which it asks the
    // server a question of its own (the grab would hold that, and with it
    // the event loop that takes the quit in, which is no part of the quit).
    TestSupport::Desktop desk;
    ASSERT_TRUE(desk.waitFor([&] { return desk.activeShows(kGotIt, 500); }, 120000))
        << "the welcome window was never drawn";

    // Held far longer than the quit's bound, and than a busy machine needs.
    TestSupport::ServerGrab grab(std::chrono::minutes(4));
    ASSERT_TRUE(grab.grab());
    ASSERT_EQ(::kill(pid_t(program.pid()), SIGTERM), 0);
    const bool ended = program.waitForEnd(180000);
    const bool stillHeld = grab.held();
    grab.release();
    if (!ended) {
        ASSERT_TRUE(program.waitForEnd(60000)) << "kesp never ended: " << program.output().toStdString();
    }
    EXPECT_TRUE(ended && stillHeld) << "kesp ended only once the grab was let go";
    EXPECT_EQ(program.exitStatus(), 0) << program.output().toStdString();
}
