// The grabber's copies on a real X11 desktop while another program holds the
// X server grabbed: the main thread's event loop goes on, nothing is called
// copied before the server lets the clipboard be taken, and once the grab is
// let go the clipboard is this program's, as another program's paste shows.
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Controller/Services.h"
#include "Lexmond/History/Grab.h"
#include "Lexmond/Hud/HUD.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/LexmondTool.h"
#include "Platform/Time/ManualScheduler.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/ClipboardUser.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ServerGrab.h"
#include "TestSupport/LoopHold.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using TestSupport::waitFor;

// The longest the main thread's event loop may be held in one turn while a
// copy waits for the server: far more than a busy machine takes to draw,
// far less than the grab lasts at most.
constexpr qint64 kLongestTurnNs = 2'000'000'000;
constexpr std::chrono::seconds kLongestGrab{10};
// Turns of the event loop after the copy was asked: the state the grab is
// let go at.
constexpr int kTurns = 50;

QString noteText(Lexmond::AppDelegate& controller)
{
    QWidget* panel = controller.hud().panel();
    const auto* view = panel ? panel->findChild<Lexmond::HUDView*>() : nullptr;
    return view ? view->text() : QString();
}

// One way the grabber copies: what is done before the grab, the copy asked
// during it, the state that shows it copied, and what a paste then gives.
struct CopyInAGrab {
    const char* name;
    std::function<bool(Lexmond::AppDelegate&)> before;
    std::function<void(Lexmond::AppDelegate&)> copy;
    // Looks at nothing the X server keeps.
    std::function<bool(Lexmond::AppDelegate&)> copied;
    const char* pasted;
};

std::ostream& operator<<(std::ostream& out, const CopyInAGrab& copy) { return out << copy.name; }

const QUuid earlierId = QUuid::createUuidV5(QUuid(), QStringLiteral("earlier"));

Lexmond::Grab earlier()
{
    Lexmond::Grab grab = Lexmond::Grab::make(QStringLiteral("An earlier grab"));
    grab.id = earlierId;
    return grab;
}

class CopyInAGrabLive : public ::testing::TestWithParam<CopyInAGrab> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(other.start()) << "the other program did not start";
        ASSERT_TRUE(other.copy(QStringLiteral("Kept by another program")));
        tool.start(false);
        controller = tool.controller();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override { tool.stop(); }

    TestSupport::ClipboardUser other;
    // The notes' timers run on this clock, not the wall's.
    Platform::ManualScheduler scheduler;
    Lexmond::LexmondTool tool{[this] {
        const Lexmond::Services program = Lexmond::Services::program();
        return Lexmond::Services{program.settings, program.history,         program.clipboard,          program.capture,
                                 program.sound,    scheduler,               program.hotKeys,            [] { return false; },
                                 program.chooseImageFile, program.showOverlayWindows, program.pointer,
                                 program.drags};
    }};
    Lexmond::AppDelegate* controller = nullptr;
};

TEST_P(CopyInAGrabLive, TheEventLoopGoesOnAndCopiedWaitsForTheServer)
{
    const CopyInAGrab& c = GetParam();
    ASSERT_TRUE(c.before(*controller)) << "the grabber was not ready before the grab";
    // Qt's own handling of an X event can ask the server (the other
    // program's take of the clipboard, sent before the grab): what the
    // loop is judged on is the copy alone.
    ASSERT_TRUE(TestSupport::waitForXEvents()) << "this program never caught up with the X server";
    TestSupport::ServerGrab grab(kLongestGrab);
    ASSERT_TRUE(grab.grab()) << "the server could not be grabbed";
    TestSupport::LoopHold hold;
    hold.start();
    c.copy(*controller);
    int turns = 0;
    QTimer turning;
    turning.setInterval(0);
    QObject::connect(&turning, &QTimer::timeout, [&] { ++turns; });
    turning.start();
    const bool turned = waitFor([&] { return turns >= kTurns; });
    turning.stop();
    hold.stop();
    const bool copiedInTheGrab = c.copied(*controller);
    grab.release();
    std::printf("%s: the event loop's longest turn %.1f ms while the server was held\n", c.name,
                double(hold.longest()) / 1e6);
    EXPECT_TRUE(turned) << "the event loop did not come back while another program held the server";
    EXPECT_LT(hold.longest(), kLongestTurnNs) << "the main thread waited for the server";
    EXPECT_FALSE(copiedInTheGrab) << "called copied before the server could have made the put";
    EXPECT_TRUE(waitFor([&] { return c.copied(*controller); })) << "never called copied";
    EXPECT_EQ(other.paste().value_or(QStringLiteral("(nothing)")).toStdString(), c.pasted);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, CopyInAGrabLive,
    ::testing::Values(
        CopyInAGrab{"TheWordsRead",
                    [](Lexmond::AppDelegate&) { return true; },
                    [](Lexmond::AppDelegate& controller) {
                        controller.deliver(QStringLiteral("Words from the screen"), 1, {}, {400, 500, 300, 100});
                    },
                    [](Lexmond::AppDelegate& controller) { return noteText(controller) == u"Copied 1 line"; },
                    "Words from the screen"},
        CopyInAGrab{"CopyAgainFromTheHistory",
                    [](Lexmond::AppDelegate&) { return true; },
                    [](Lexmond::AppDelegate& controller) { controller.copyAgain(earlier()); },
                    [](Lexmond::AppDelegate& controller) { return controller.model().justCopied() == earlierId; },
                    "An earlier grab"}),
    [](const ::testing::TestParamInfo<CopyInAGrab>& info) { return std::string(info.param.name); });

} // namespace
