// The desktop's clipboard on a real X server, judged by another program that
// copies and pastes (TestSupport/Live/ClipboardProgram.cpp): a put says
// whether the clipboard is ours, and it is ours after another program took
// the clipboard a moment before, or asked for ours at a time ahead of the
// server's.
#include "Platform/Clipboard/SystemClipboard.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/ClipboardUser.h"
#include "TestSupport/Live/EventWait.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

#include <xcb/xfixes.h>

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

    Platform::SystemClipboard board;
    TestSupport::ClipboardUser other;
};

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
