// The desktop's clipboard on a real X server, judged by another program that
// copies and pastes (TestSupport/Live/ClipboardProgram.cpp): a put says
// whether the clipboard is ours, and it is ours after another program took
// the clipboard a moment before, or asked for ours at a time ahead of the
// server's; asks for ours are all answered, and the event loop goes on
// while the program that asks holds the server grabbed.
#include "Platform/Clipboard/SystemClipboard.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/AsksRead.h"
#include "TestSupport/Live/ClipboardUser.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/ServerGrab.h"
#include "TestSupport/LoopHold.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

#include <xcb/xfixes.h>

#include <chrono>
#include <cstdio>
#include <functional>

using TestSupport::ClipboardUser;
using TestSupport::waitFor;

namespace {

// Holds back from Qt what would tell it that another program took the
// clipboard (the owner's change, and our loss of it): Qt is where it is in
// the moment before it reads of a take, and its idea of the server's time
// is older than the take.
class TakeUnread : public QAbstractNativeEventFilter {
public:
    TakeUnread()
    {
        xcb_connection_t* connection = Platform::X11::qtConnection();
        m_clipboard = Platform::X11::internAtom(connection, "CLIPBOARD");
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        m_ownerChange = xfixes && xfixes->present ? xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY : 0;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TakeUnread() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (m_ownerChange != 0 && kind == m_ownerChange)
            return reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection == m_clipboard;
        if (kind == XCB_SELECTION_CLEAR)
            return reinterpret_cast<const xcb_selection_clear_event_t*>(event)->selection == m_clipboard;
        return false;
    }

private:
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    uint8_t m_ownerChange = 0;
};

class ClipboardLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(other.start()) << "the program that copies did not start";
        // Qt has taken the clipboard once and has a time of its own.
        ASSERT_TRUE(board.setText(QStringLiteral("Set up")));
        ASSERT_EQ(pasted(), "Set up");
    }

    // What a paste in the other program gives now.
    std::string pasted(int aheadMs = 0)
    {
        return other.paste(aheadMs).value_or(QStringLiteral("(nothing)")).toStdString();
    }

    // Puts the text from a worker, as a job does, while this thread runs its
    // event loop; whether the put said it is ours.
    bool putFromAWorker(const QString& text)
    {
        QFuture<bool> put = QtConcurrent::run([&] { return board.setText(text); });
        EXPECT_TRUE(waitFor([&] { return put.isFinished(); })) << "the put never ended";
        return put.isFinished() && put.result();
    }

    // Another program takes the clipboard, this one has read of it, and a
    // put of this one's makes it ours again, as the other program sees.
    void expectOurNextCopyTakesTheClipboard()
    {
        ASSERT_TRUE(other.copy(QStringLiteral("Theirs")));
        ASSERT_TRUE(TestSupport::waitForXEvents());
        EXPECT_TRUE(board.setText(QStringLiteral("Ours")));
        EXPECT_EQ(pasted(), "Ours");
    }

    Platform::SystemClipboard board;
    ClipboardUser other;
};

// Asks for the clipboard sent at once by another program that holds the X
// server grabbed: the time they carry, and whether they are served (an ask
// from before the clipboard became ours is refused, as the selection's
// rules say).
struct AsksInAGrab {
    const char* name;
    ClipboardUser::AskedAt at;
    bool served;
};

std::ostream& operator<<(std::ostream& out, const AsksInAGrab& asks) { return out << asks.name; }

class ClipboardLiveGrab : public ClipboardLive, public ::testing::WithParamInterface<AsksInAGrab> {};

// A put asked on the main thread while another program holds the X server
// grabbed, and what another program's paste gives once the grab is let go.
struct PutInAGrab {
    const char* name;
    std::function<bool(Platform::Clipboard&)> put;
    const char* pasted;
};

std::ostream& operator<<(std::ostream& out, const PutInAGrab& put) { return out << put.name; }

class ClipboardLivePutInAGrab : public ClipboardLive, public ::testing::WithParamInterface<PutInAGrab> {};

// The longest the main thread's event loop may be held in one turn while a
// put waits for the server: far more than a busy machine takes to draw, far
// less than the grab lasts at most.
constexpr qint64 kLongestTurnNs = 2'000'000'000;
constexpr std::chrono::seconds kLongestGrab{10};

} // namespace

TEST_F(ClipboardLive, APutIsOursAndCountedAndAnotherProgramPastesIt)
{
    ASSERT_TRUE(other.copy(QStringLiteral("Theirs")));
    // This program has read of the take, as it has by the time a person
    // asks it to copy.
    ASSERT_TRUE(TestSupport::waitForXEvents());
    const int before = board.changeCount();
    EXPECT_TRUE(board.setText(QStringLiteral("Ours")));
    EXPECT_EQ(board.changeCount(), before + 1);
    EXPECT_EQ(pasted(), "Ours");
    EXPECT_TRUE(putFromAWorker(QStringLiteral("Ours again")));
    EXPECT_EQ(pasted(), "Ours again");
}

TEST_F(ClipboardLive, APutFromAWorkerJustAfterAnotherProgramTookTheClipboardIsOurs)
{
    const TakeUnread unread;
    ASSERT_TRUE(other.copy(QStringLiteral("Theirs")));
    EXPECT_TRUE(putFromAWorker(QStringLiteral("Ours")));
    EXPECT_EQ(pasted(), "Ours");
}

TEST_F(ClipboardLive, APutAfterAProgramAskedForOursAtATimeAheadOfTheServersIsOurs)
{
    // Far longer than the test runs: a clock this far ahead stays ahead.
    constexpr int aheadMs = 600000;
    EXPECT_EQ(pasted(aheadMs), "Set up");
    ASSERT_TRUE(other.copy(QStringLiteral("Theirs")));
    ASSERT_TRUE(TestSupport::waitForXEvents());
    EXPECT_TRUE(board.setText(QStringLiteral("Ours")));
    EXPECT_EQ(pasted(), "Ours");
    EXPECT_TRUE(putFromAWorker(QStringLiteral("Ours again")));
    EXPECT_EQ(pasted(), "Ours again");
}

TEST_F(ClipboardLive, APutTheServerIgnoresSaysSoAndCountsNothing)
{
    // On the main thread a put cannot wait for Qt to read of the take: the
    // server ignores it, and the put must say so.
    const TakeUnread unread;
    ASSERT_TRUE(other.copy(QStringLiteral("Theirs")));
    const int before = board.changeCount();
    EXPECT_FALSE(board.setText(QStringLiteral("Ours")));
    EXPECT_FALSE(board.setAllData({{QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG")}}));
    EXPECT_EQ(board.changeCount(), before);
    EXPECT_EQ(pasted(), "Theirs");
}

TEST_F(ClipboardLive, AFloodOfAsksIsAllServed)
{
    constexpr int asks = 5000;
    const std::optional<ClipboardUser::Answers> answers = other.flood(asks);
    ASSERT_TRUE(answers) << "the asks were not all answered";
    EXPECT_EQ(answers->served, asks);
    EXPECT_EQ(answers->refused, 0);
    EXPECT_EQ(answers->text.toStdString(), "Set up");
    expectOurNextCopyTakesTheClipboard();
}

// The X server holds back everything this program asks of it while another
// program holds it grabbed; that program's asks for our clipboard are served
// all the same, on the turn they are read, and the event loop comes back
// while the grab is held. The asks are answered once the grab is let go,
// and this program's next copy takes the clipboard.
TEST_P(ClipboardLiveGrab, TheEventLoopComesBackFromAsksReadWhileAnotherProgramHoldsTheServer)
{
    // More asks than the wait below has seconds: a main thread that waited
    // for the server on each, even for a second, would not come back while
    // the grab is held.
    constexpr int asks = 60;
    TestSupport::AsksRead read;
    ASSERT_TRUE(other.grab(GetParam().at)) << "the other program did not grab the server";
    TestSupport::LoopHold hold;
    hold.start();
    ASSERT_TRUE(other.askWhileGrabbing(asks));
    const bool cameBack = waitFor([&] { return read.count() >= asks && read.turnedSinceTheLast(); }, 30000);
    // One more turn, so the longest shown is the one that held the asks.
    QCoreApplication::processEvents();
    hold.stop();
    std::printf("%s: %d asks read during the grab, the event loop's longest turn %.1f ms\n", GetParam().name,
                read.count(), double(hold.longest()) / 1e6);
    const std::optional<ClipboardUser::Answers> answers = other.release();
    EXPECT_TRUE(cameBack) << "the event loop did not come back from " << read.count() << " of " << asks
                          << " asks read while another program held the server";
    ASSERT_TRUE(answers) << "the asks were not all answered once the grab was let go";
    EXPECT_EQ(answers->served, GetParam().served ? asks : 0);
    EXPECT_EQ(answers->refused, GetParam().served ? 0 : asks);
    if (GetParam().served) {
        EXPECT_EQ(answers->text.toStdString(), "Set up");
    }
    expectOurNextCopyTakesTheClipboard();
}

INSTANTIATE_TEST_SUITE_P(
    Asks, ClipboardLiveGrab,
    ::testing::Values(AsksInAGrab{"AtTheServersTime", ClipboardUser::AskedAt::serverTime, true},
                      AsksInAGrab{"AheadOfTheServersTime", ClipboardUser::AskedAt::tenMinutesAhead, true},
                      AsksInAGrab{"FromBeforeTheClipboardWasOurs", ClipboardUser::AskedAt::beforeTheTake, false}),
    [](const ::testing::TestParamInfo<AsksInAGrab>& info) { return std::string(info.param.name); });

// The X server does nothing this program asks while another program holds it
// grabbed: a put from the main thread waits for the server elsewhere, and the
// event loop goes on meanwhile; once the grab is let go the clipboard is
// ours, and the put says so, as another program's paste shows.
TEST_P(ClipboardLivePutInAGrab, TheEventLoopGoesOnWhileAPutFromTheMainThreadWaitsForTheServer)
{
    // Turns of the event loop after the put was asked: the state the grab
    // is let go at.
    constexpr int kTurns = 50;
    TestSupport::ServerGrab grab(kLongestGrab);
    ASSERT_TRUE(grab.grab()) << "the server could not be grabbed";
    TestSupport::LoopHold hold;
    hold.start();
    QObject context;
    std::optional<bool> answer;
    board.putLater(GetParam().put, &context, [&](bool ours) { answer = ours; });
    int turns = 0;
    QTimer turning;
    turning.setInterval(0);
    QObject::connect(&turning, &QTimer::timeout, [&] { ++turns; });
    turning.start();
    const bool turned = waitFor([&] { return turns >= kTurns; });
    turning.stop();
    hold.stop();
    const bool answeredInTheGrab = answer.has_value();
    grab.release();
    std::printf("%s: the event loop's longest turn %.1f ms while the server was held\n", GetParam().name,
                double(hold.longest()) / 1e6);
    EXPECT_TRUE(turned) << "the event loop did not come back while another program held the server";
    EXPECT_LT(hold.longest(), kLongestTurnNs) << "the main thread waited for the server";
    EXPECT_FALSE(answeredInTheGrab) << "the put was answered before the server could have made it";
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); })) << "the put was never answered";
    EXPECT_TRUE(*answer) << "the put said the clipboard is not ours";
    EXPECT_EQ(pasted(), GetParam().pasted);
}

INSTANTIATE_TEST_SUITE_P(
    Puts, ClipboardLivePutInAGrab,
    ::testing::Values(
        PutInAGrab{"Words", [](Platform::Clipboard& to) { return to.setText(QStringLiteral("Copied in a grab")); },
                   "Copied in a grab"},
        PutInAGrab{"Files",
                   [](Platform::Clipboard& to) {
                       return to.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Sunset in a grab.png"))});
                   },
                   "/tmp/Sunset in a grab.png"},
        PutInAGrab{"OneItemOfTwoTypes",
                   [](Platform::Clipboard& to) {
                       return to.setAllData({{QStringLiteral("text/plain"), QByteArrayLiteral("Both")},
                                             {QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG")}});
                   },
                   "Both"}),
    [](const ::testing::TestParamInfo<PutInAGrab>& info) { return std::string(info.param.name); });
