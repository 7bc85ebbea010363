// Runs under Xvfb: a real drag from another program is spotted, its files
// read, and its end seen; a click is not taken for a drag; the window a
// drag's source proposes its file's name on is found where Chromium puts it. Each step of a
// gesture waits for the state the next one needs, never for a time.
#include "Platform/X11/DragSourceWindow.h"
#include "Platform/X11/DragWatcher.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

using Platform::X11::DragWatcher;
using TestSupport::waitFor;
using TestSupport::waitForXEvents;

namespace {

class DragWatcherLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(watcher.start()) << watcher.unavailableReason().toStdString();
        photo = dir.filePath("a photo.png");
        ASSERT_TRUE(source.startDragSource({photo}));
    }
    void TearDown() override
    {
        source.stop();
        watcher.stop();
    }

    // A step of a gesture is done once the source has handled it and the
    // watcher has had every event that came of it.
    bool handled() { return source.waitUntilHandled() && waitForXEvents(); }

    // The hand held at `at`, trembling a little: it moves again each time the
    // watcher has passed its last move on, until the photo is read (the last
    // of `urls`, a spy on urlsRead).
    ::testing::AssertionResult trembleUntilThePhotoIsRead(const QSignalSpy& urls, QPoint at)
    {
        QSignalSpy dragged(&watcher, &DragWatcher::pointerDragged);
        qsizetype heard = -1;
        int step = 0;
        const auto filesRead = [&] {
            return !urls.isEmpty() && urls.last().at(1).value<QList<QUrl>>() == QList<QUrl>{QUrl::fromLocalFile(photo)};
        };
        const bool read = waitFor([&] {
            if (!filesRead() && dragged.count() != heard) {
                heard = dragged.count();
                pointer.moveTo(at + QPoint(step++ % 2, 0));
            }
            return filesRead();
        });
        if (read)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the files were never read (" << urls.count() << " answers, " << step << " moves)";
    }

    QTemporaryDir dir;
    QString photo;
    TestSupport::OtherProgram source;
    DragWatcher watcher;
    TestSupport::XTestInput pointer;
};

// A drag source on a connection of its own that refuses every ask for its
// data until told to answer, as a Qt source does when an ask's time is not
// the time of its drag's last move. It serves its asks whenever the test
// waits.
class RefusingSource {
public:
    explicit RefusingSource(const QString& file)
        : m_connection(xcb_connect(nullptr, nullptr)), m_uris(QUrl::fromLocalFile(file).toEncoded() + "\r\n")
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = Platform::X11::internAtom(m_connection, "XdndSelection");
        m_uriList = Platform::X11::internAtom(m_connection, "text/uri-list");
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }
    ~RefusingSource() { xcb_disconnect(m_connection); }
    RefusingSource(const RefusingSource&) = delete;
    RefusingSource& operator=(const RefusingSource&) = delete;

    void answerFromNowOn() { m_answering = true; }
    int refused() const { return m_refused; }

    // Answers (or refuses) every ask that has come.
    void serve()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            std::free(event);
        }
    }

private:
    void answer(const xcb_selection_request_event_t& ask)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = ask.time;
        notify.requestor = ask.requestor;
        notify.selection = ask.selection;
        notify.target = ask.target;
        notify.property = XCB_ATOM_NONE;
        if (m_answering && ask.target == m_uriList) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, ask.requestor, ask.property, m_uriList, 8,
                                uint32_t(m_uris.size()), m_uris.constData());
            notify.property = ask.property;
        } else {
            ++m_refused;
        }
        xcb_send_event(m_connection, 0, ask.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    QByteArray m_uris;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    bool m_answering = false;
    int m_refused = 0;
};

// The X server's clock: the time it gives a change of a property of a
// window of this helper's own, on a connection of its own.
class ServerClock {
public:
    ServerClock()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    ~ServerClock() { xcb_disconnect(m_connection); }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    // The time now; 0 when the server never said.
    xcb_timestamp_t now()
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(m_connection);
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
            const bool changed = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const xcb_timestamp_t time = changed ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (changed)
                return time;
        }
        return 0;
    }

    // Returns once the clock has gone past the time (without this program's
    // event loop); false when it had not after ms.
    bool waitUntilPast(xcb_timestamp_t time, int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (int32_t(now() - time) <= 0) {
            if (timer.elapsed() > ms)
                return false;
        }
        return true;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace

TEST_F(DragWatcherLive, SpotsAForeignDragReadsItsFilesAndSeesItEnd)
{
    QSignalSpy pressed(&watcher, &DragWatcher::leftButtonPressed);
    QSignalSpy owner(&watcher, &DragWatcher::selectionOwnerChanged);
    QSignalSpy urls(&watcher, &DragWatcher::urlsRead);
    QSignalSpy released(&watcher, &DragWatcher::leftButtonReleased);

    pointer.moveTo({200, 200});
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));
    ASSERT_TRUE(pointer.glide({200, 200}, {650, 350}, 30, [&] { return handled(); }))
        << "the source never handled a step of the drag";
    ASSERT_TRUE(waitFor([&] { return urls.count() >= 1; }));
    EXPECT_EQ(owner.count(), 1);
    EXPECT_EQ(watcher.changeCount(), 1);
    const auto read = urls.last().at(1).value<QList<QUrl>>();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().toLocalFile(), photo);
    EXPECT_TRUE(watcher.leftButtonDown());

    pointer.release();
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_FALSE(watcher.leftButtonDown());
}

TEST_F(DragWatcherLive, AClickIsNoDrag)
{
    QSignalSpy owner(&watcher, &DragWatcher::selectionOwnerChanged);
    QSignalSpy released(&watcher, &DragWatcher::leftButtonReleased);
    pointer.moveTo({150, 150});
    pointer.press();
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    // Had the click started a drag, its selection would be with the X server
    // once the source has handled the click, and its owner change with the
    // watcher once this program has handled what followed.
    ASSERT_TRUE(handled()) << "the source never handled the click";
    EXPECT_EQ(owner.count(), 0);
}


TEST_F(DragWatcherLive, AQuickLastMoveArrivesAndTheReleaseSaysWhereThePointerIs)
{
    QSignalSpy pressed(&watcher, &DragWatcher::leftButtonPressed);
    QSignalSpy dragged(&watcher, &DragWatcher::pointerDragged);
    QSignalSpy released(&watcher, &DragWatcher::leftButtonReleased);
    const auto lastDragged = [&] { return dragged.isEmpty() ? QPointF() : dragged.last().at(0).toPointF(); };

    pointer.moveTo({300, 300});
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));
    pointer.moveTo({320, 300});
    ASSERT_TRUE(waitFor([&] { return lastDragged() == QPointF(320, 300); }));

    // A flick: a move, and the next one within the same frame once the
    // first has been seen; then the pointer rests.
    pointer.moveTo({400, 300});
    ASSERT_TRUE(waitFor([&] { return lastDragged() == QPointF(400, 300); }));
    pointer.moveTo({500, 300});
    EXPECT_TRUE(waitFor([&] { return lastDragged() == QPointF(500, 300); }))
        << "the last move of the flick never came";

    // A flick and the release at once (the X server keeps the second move
    // back 1 ms): the release reads where the pointer is.
    pointer.moveTo({600, 300});
    pointer.moveTo({700, 300}, 1);
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_EQ(released.last().at(0).toPointF(), QPointF(700, 300));
}

TEST_F(DragWatcherLive, ASourceThatRefusedItsFilesIsAskedAgainAsTheDragMovesOn)
{
    QSignalSpy pressed(&watcher, &DragWatcher::leftButtonPressed);
    QSignalSpy urls(&watcher, &DragWatcher::urlsRead);
    QSignalSpy targets(&watcher, &DragWatcher::targetsRead);
    // Away from the fixture's own source, whose window ends at 340, 340.
    pointer.moveTo({700, 500});
    pointer.press();
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));

    // The drag begins; its source refuses every ask while its drag is young.
    RefusingSource refusing(photo);
    ASSERT_TRUE(waitFor([&] {
        refusing.serve();
        return targets.count() == 1;
    })) << "the watcher never finished asking (refused " << refusing.refused() << " asks)";
    ASSERT_GE(urls.count(), 1);
    EXPECT_TRUE(urls.last().at(1).value<QList<QUrl>>().isEmpty());

    // The pointer moves on, and now the source answers.
    refusing.answerFromNowOn();
    int step = 0;
    const auto filesRead = [&] {
        return !urls.isEmpty() && urls.last().at(1).value<QList<QUrl>>() == QList<QUrl>{QUrl::fromLocalFile(photo)};
    };
    EXPECT_TRUE(waitFor([&] {
        refusing.serve();
        if (!filesRead())
            pointer.moveTo({710 + (step++ % 2) * 10, 500});
        return filesRead();
    })) << "the files were never asked for again (refused " << refusing.refused() << " asks)";
    pointer.release();
}

// A Qt source answers only for the time of the last XdndPosition it sent. Here
// its drag has crossed its own window and gone on over the bare desktop
// before this program hears that the drag began: the drag's start and
// CurrentTime are both refused, and its files are read at the time of its
// last move over its own window.
TEST_F(DragWatcherLive, AQtSourceWhoseDragLeftItsWindowBeforeTheAskIsReadAtItsLastMoveThere)
{
    QSignalSpy urls(&watcher, &DragWatcher::urlsRead);
    pointer.moveTo({200, 200});
    pointer.press();
    ASSERT_TRUE(source.waitUntilHandled()) << "the source never had the press";
    // The whole gesture out of the source's window (it ends at 340, 340),
    // handled by the source while this program handles nothing of its own.
    for (int step = 1; step <= 12; ++step) {
        pointer.moveTo(QPoint(200, 200) + QPoint(400, 300) * step / 12);
        ASSERT_TRUE(source.waitUntilHandledHoldingEvents()) << "the source never handled step " << step;
    }
    EXPECT_TRUE(urls.isEmpty()) << "the test let this program hear the drag too early";

    // Now this program hears of the drag, and the hand trembles a little:
    // it moves again each time the watcher has passed its last move on.
    EXPECT_TRUE(trembleUntilThePhotoIsRead(urls, QPoint(600, 500)));
    EXPECT_EQ(watcher.changeCount(), 1);
    pointer.release();
}

// A Qt source stamps each XdndPosition with the time of the newest event it
// has read, and as its drag begins it reads events of its own: the crossing
// of its grab of the pointer, the properties of its drag icon. Here the
// source is busy as its drag begins while the pointer makes one more move
// over its window: it reads that move together with its own events, so the
// move's XdndPosition bears a time no move has. Then the drag leaves the
// window before this program hears of it, and is held at the top centre.
TEST_F(DragWatcherLive, ABusyQtSourceWhoseLastMoveOverItsWindowBoreTheTimeOfItsOwnEventsIsReadAtTheTopCentre)
{
    source.stop();
    ASSERT_TRUE(source.startDragSource({photo}, true));
    ServerClock clock;
    QSignalSpy urls(&watcher, &DragWatcher::urlsRead);
    pointer.moveTo({200, 200});
    pointer.press();
    ASSERT_TRUE(source.waitUntilHandled()) << "the source never had the press";
    // From here this program handles nothing of its own until the drag is held.
    pointer.moveTo({236, 185});
    ASSERT_TRUE(source.waitForLineHoldingEvents("busy")) << "the source never began its drag";
    // The move comes before the source grabs the pointer, and the grab after
    // the move's millisecond.
    pointer.moveTo({273, 170});
    ASSERT_TRUE(clock.waitUntilPast(clock.now())) << "the X server's clock stood still";
    ASSERT_TRUE(source.goOn());
    ASSERT_TRUE(source.waitUntilHandledHoldingEvents()) << "the source never handled its drag's beginning";
    // Straight out of the window (it ends at 340, 340), on to the top centre.
    const QPoint out(380, 140), top(640, 20);
    for (int step = 0; step <= 8; ++step) {
        pointer.moveTo(out + (top - out) * step / 8);
        ASSERT_TRUE(source.waitUntilHandledHoldingEvents()) << "the source never handled step " << step;
    }
    EXPECT_TRUE(urls.isEmpty()) << "the test let this program hear the drag too early";

    // Held there, the hand trembling a little: it moves again each time the
    // watcher has passed its last move on.
    EXPECT_TRUE(trembleUntilThePhotoIsRead(urls, top));
    EXPECT_EQ(watcher.changeCount(), 1);
    pointer.release();
}

// Another client of the X server: a program of its own, or a window manager.
class Client {
public:
    Client() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Client() { xcb_disconnect(m_connection); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // A window of this client's inside the parent (the root unless told),
    // never shown; at the server when this returns, so another client may
    // make its windows inside it.
    xcb_window_t window(xcb_window_t parent = XCB_WINDOW_NONE)
    {
        const xcb_window_t made = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, made, parent == XCB_WINDOW_NONE ? m_root : parent, 0, 0,
                          10, 10, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        sync();
        return made;
    }
    // Proposes a file's name on one of its windows.
    void propose(xcb_window_t window, const QByteArray& name)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                            Platform::X11::internAtom(m_connection, "XdndDirectSave0"),
                            Platform::X11::internAtom(m_connection, "text/plain"), 8, uint32_t(name.size()),
                            name.constData());
    }
    // Returns once the server has every request made so far.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// The window a drag's source proposes its file's name on: the selection's
// owner when it proposes one; else, for a program that owns the selection
// through a window apart (as Chromium does), its window inside the
// top-level window the drag started in, a window manager's frame around it;
// never another program's window there, nor any window elsewhere.
TEST(DragSourceWindow, IsTheOwnerOrTheWindowOfTheSameProgramInTheWindowTheDragStartedIn)
{
    using Platform::X11::DragSourceWindow;
    xcb_connection_t* connection = Platform::X11::qtConnection();
    ASSERT_TRUE(connection) << "needs an X11 display";
    Client browser, manager, stranger;
    const xcb_window_t frame = manager.window();
    // Another program's window in the same frame comes first and proposes a name too.
    const xcb_window_t strangers = stranger.window(frame);
    stranger.propose(strangers, "stranger.png");
    const xcb_window_t page = browser.window(frame);
    browser.propose(page, "harbour.png");
    const xcb_window_t owner = browser.window();
    const xcb_window_t elsewhere = manager.window();
    for (Client* each : {&browser, &manager, &stranger})
        each->sync();

    EXPECT_EQ(DragSourceWindow::find(connection, owner, frame), page);
    EXPECT_EQ(DragSourceWindow::find(connection, owner, page), page) << "without a window manager's frame";
    EXPECT_EQ(DragSourceWindow::find(connection, owner, elsewhere), xcb_window_t(XCB_WINDOW_NONE));
    EXPECT_EQ(DragSourceWindow::find(connection, owner, XCB_WINDOW_NONE), xcb_window_t(XCB_WINDOW_NONE));

    browser.propose(owner, "owned.png");
    browser.sync();
    EXPECT_EQ(DragSourceWindow::find(connection, owner, frame), owner) << "the owner's own name comes first";
}
