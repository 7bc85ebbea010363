// Items dragged off the shelf onto a real file manager's folder window
// (pcmanfm, thunar), with the keys a person holds: Ctrl asks for a copy,
// Shift for a move, as every Linux file manager reads them, held from the
// press or pressed once the drag is over the folder, and the file manager
// takes every drop, the tenth as the first, and one whose moves the drag
// reads late, as on a busy machine. Judged by the files on disk, by the
// file manager's XdndFinished and by what the drag offers, read back from
// its source window as another program reads it.
#include "Holdra/tests/live/ShelfLiveFixture.h"

#include "TestSupport/Live/FileManagerWindow.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>

namespace {

// What other programs answer this program's drags: how many XdndStatus
// messages came and whether the latest takes the drop, and each
// XdndFinished with whether the drop was taken and its action. Heard on the
// main thread (inside the drag's own loop); waited for on the hand's.
class DragAnswers : public ClientMessageWatch {
public:
    struct Finished {
        bool taken = false;
        xcb_atom_t action = XCB_NONE;
    };

    DragAnswers()
    {
        xcb_connection_t* connection = Platform::X11::qtConnection();
        m_status = Platform::X11::internAtom(connection, "XdndStatus");
        m_finished = Platform::X11::internAtom(connection, "XdndFinished");
    }

    int statuses() const
    {
        const std::lock_guard lock(m_mutex);
        return m_statuses;
    }
    bool latestTakes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_takes;
    }
    // Waits until more than the count of answers has come; false when none came within 30 s.
    bool waitForStatusAfter(int seen) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_statuses > seen; });
    }
    // Forgets the latest answer, as a new drag begins.
    void forget()
    {
        const std::lock_guard lock(m_mutex);
        m_takes = false;
        m_said.clear();
        m_since.start();
    }
    // When each answer of the drag came and what it said, for a failure's message.
    std::string said() const
    {
        const std::lock_guard lock(m_mutex);
        return m_said;
    }
    QList<Finished> finished() const
    {
        const std::lock_guard lock(m_mutex);
        return m_done;
    }

protected:
    void heard(const xcb_client_message_event_t& message) override
    {
        const std::lock_guard lock(m_mutex);
        if (message.type == m_status) {
            ++m_statuses;
            m_takes = (message.data.data32[1] & 1u) != 0;
            m_said += std::to_string(m_since.elapsed()) + (m_takes ? " ms takes, " : " ms refuses, ");
        } else if (message.type == m_finished) {
            m_done << Finished{(message.data.data32[1] & 1u) != 0, message.data.data32[2]};
        }
        m_changed.notify_all();
    }

private:
    xcb_atom_t m_status = XCB_NONE;
    xcb_atom_t m_finished = XCB_NONE;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    int m_statuses = 0;
    bool m_takes = false;
    QList<Finished> m_done;
    QElapsedTimer m_since;
    std::string m_said;
};

// Where a trembling hand goes next over the folder: a point it has not been
// at before, spiralling out from where it came to rest, a point wider a round.
// A move back to where the pointer last was makes no XdndPosition: a drag
// whose loop is late (a busy machine) reads two quick moves together, Qt
// keeps only the later motion of the two, and drops a motion that ends
// where the pointer already was. pcmanfm answers one XdndPosition with
// several XdndStatus, so a hand that went a point aside on one answer and
// back on the next could wait for an answer to a move the drag never saw.
class Tremble {
public:
    explicit Tremble(QPoint rest)
        : m_at(rest)
    {
    }

    QPoint next()
    {
        if (m_left == 0) {
            // Right, down, left, up, each side of the spiral a point longer every second turn.
            m_heading = QPoint(-m_heading.y(), m_heading.x());
            m_side += m_turns++ % 2 == 0 ? 1 : 0;
            m_left = m_side;
        }
        --m_left;
        m_at += m_heading;
        return m_at;
    }

private:
    QPoint m_at;
    QPoint m_heading{0, -1};
    int m_side = 0;
    int m_left = 0;
    int m_turns = 0;
};

// Holds the main thread's event loop (the drag's own) from the hand's
// thread, as a busy machine holds it, until let go: what the hand does
// meanwhile waits in the program's X queue and is read together after.
class LoopHeld {
public:
    // Once the loop has come to the hold; false if it never came within 30 s.
    bool hold()
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state = m_state] {
                std::unique_lock lock(state->mutex);
                state->held = true;
                state->changed.notify_all();
                state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state->letGo; });
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_state->held; });
    }
    void letGo()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->letGo = true;
        m_state->changed.notify_all();
    }
    ~LoopHeld() { letGo(); }

private:
    // Shared with the held loop, which may come to the hold after this is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool letGo = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// What a drag of this program offers as another program reads it, on a
// connection of its own: the names in XdndActionList and in
// XdndActionDescription on the window that owns XdndSelection, the window
// each XdndPosition names as the drag's source.
struct Offer {
    QByteArrayList actions;
    QByteArray description;

    static Offer readBack(xcb_connection_t* connection)
    {
        Offer offer;
        const auto atom = [&](const char* name) { return Platform::X11::internAtom(connection, name); };
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom("XdndSelection")), nullptr);
        const xcb_window_t source = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(owner);
        if (source == XCB_WINDOW_NONE)
            return offer;
        xcb_get_property_reply_t* list = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, source, atom("XdndActionList"), XCB_ATOM_ATOM, 0, 64), nullptr);
        if (list && list->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list));
            for (int i = 0; i < xcb_get_property_value_length(list) / 4; ++i) {
                xcb_get_atom_name_reply_t* name =
                    xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr);
                if (name)
                    offer.actions << QByteArray(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
                std::free(name);
            }
        }
        std::free(list);
        xcb_get_property_reply_t* words = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, source, atom("XdndActionDescription"), XCB_ATOM_STRING, 0, 256), nullptr);
        if (words && words->format == 8)
            offer.description = QByteArray(static_cast<const char*>(xcb_get_property_value(words)),
                                           xcb_get_property_value_length(words));
        std::free(words);
        return offer;
    }

    std::string said() const
    {
        return "[" + actions.join(", ").toStdString() + "] described \"" +
               QByteArray(description).replace('\0', '|').toStdString() + "\"";
    }

    // The same actions, in any order, and the same words.
    bool sameAs(const Offer& other) const
    {
        QByteArrayList mine = actions, theirs = other.actions;
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        return mine == theirs && description == other.description;
    }

    friend bool operator==(const Offer&, const Offer&) = default;
    friend void PrintTo(const Offer& offer, std::ostream* out) { *out << offer.said(); }
};

class ShelfDragOut : public ShelfLive {
protected:
    void TearDown() override
    {
        for (const xcb_keysym_t key : {XK_Control_L, XK_Shift_L})
            pointer.key(pointer.keycode(key), false);
        ShelfLive::TearDown();
    }

    // Opens the folder "Arrivals" in the file manager, and where a drop lands in it.
    void openFolder(const char* program)
    {
        arrivals = dir.filePath(QStringLiteral("Arrivals"));
        ASSERT_TRUE(QDir().mkpath(arrivals));
        ASSERT_TRUE(manager.open(QString::fromLatin1(program), arrivals)) << manager.why().toStdString();
        const std::optional<QPoint> place = manager.emptyPlace();
        ASSERT_TRUE(place) << program << "'s window was never drawn";
        dropAt = *place;
    }

    // A file of its own on the shelf, alone, showing and at rest; its item.
    QUuid putOnShelf(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) == name.toUtf8().size());
        file.close();
        controller->store().clear();
        controller->openFiles({QUrl::fromLocalFile(path)});
        EXPECT_EQ(controller->store().items().size(), 1);
        if (controller->store().items().size() != 1)
            return {};
        const QUuid id = controller->store().items().first().id;
        EXPECT_TRUE(waitFor([&] {
            ShelfPanel* panel = controller->shelf().panel();
            ShelfView* view = panel ? panel->findChild<ShelfView*>() : nullptr;
            return panel && panel->isVisible() && panel->windowOpacity() > 0.99 && settled(panel) && view &&
                   view->itemViews().size() == 1 && view->itemView(id);
        })) << "the item never came to rest on the shelf";
        EXPECT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
        return id;
    }

    // Keys pressed, then maybe let go, once the file manager has taken the
    // drag over its folder (after the pointer's first moves there), with the
    // keyboard given first to the window named (0, none: left where it is),
    // and what the drag offers once it has read each step.
    struct KeyStep {
        QList<xcb_keysym_t> press;
        QList<xcb_keysym_t> letGo;
        Offer offer;
    };
    struct Midway {
        QList<KeyStep> steps;
        xcb_window_t keyboard;
    };

    // Drags the item off the shelf onto the file manager's folder with the
    // keys held from before the press to after the release, as a person
    // does, and lets go once the file manager takes the drop there. The real
    // drag runs its own loop on this thread until the drop, so the hand that
    // carries it moves on another, each step once the drag has come where
    // it judges: its loop runs, then the file manager answers each move.
    // With keys midway, the hand presses or lets go of them over the folder,
    // step by step, each time going on until the offer read back is the
    // step's and the file manager has answered two moves since (the first
    // may answer one made before), then lets go of the button with the keys
    // still held; `offered` gets the last offer it read at each step. Read
    // late, the drag's loop is held once the file manager has first
    // answered, while the hand trembles twice, and reads both moves after.
    // Returns once the file manager has said it is done with the drop.
    void dragOut(const QUuid& id, const QList<xcb_keysym_t>& held, DragAnswers::Finished& done,
                 const Midway& midway = {}, QList<Offer>* offered = nullptr, bool readLate = false)
    {
        ShelfView* view = controller->shelf().panel()->findChild<ShelfView*>();
        ItemView* item = view->itemView(id);
        ASSERT_TRUE(item);
        ItemHandle* handle = item->handle();
        const QPoint from = item->mapToGlobal(QPoint(item->width() / 3, item->height() / 2));
        pointer.moveTo(from);
        ASSERT_TRUE(waitFor([&] { return item->hovering(); })) << "the item never had the pointer";
        for (const xcb_keysym_t key : held)
            pointer.key(pointer.keycode(key), true);
        auto began = std::make_shared<Moment>();
        handle->execDrag = [began, exec = handle->execDrag](QDrag& drag, Qt::DropActions allowed) {
            QTimer::singleShot(0, &drag, [began] { began->mark(); });
            // A drag that never sees its button come up fails the test rather than hang it.
            QTimer::singleShot(60000, &drag, [] { QDrag::cancel(); });
            return exec(drag, allowed);
        };
        const qsizetype finishedBefore = answers.finished().size();
        answers.forget();
        // The shelf's window stays while its item is dragged out: gone, it
        // would take the drag's hold on the pointer with it.
        int hidden = 0;
        struct HideCount : QObject {
            int* count;
            explicit HideCount(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Hide)
                    ++*count;
                return false;
            }
        } hides(&hidden);
        controller->shelf().panel()->installEventFilter(&hides);
        pointer.press();
        pointer.roundTrip();
        ASSERT_TRUE(waitFor([&] { return handle->busy(); })) << "the item never saw the press";
        std::atomic_bool takenAnswer{false};
        std::atomic<qint64> letGo{-1};
        std::atomic_bool pointerFree{false};
        std::atomic_bool keyboardGiven{midway.keyboard == XCB_WINDOW_NONE};
        std::atomic_bool loopHeld{true};
        QElapsedTimer watch;
        watch.start();
        std::thread hand([&, from, to = dropAt] {
            XTestInput own;
            // The first step past the drag distance starts the drag; the hand
            // goes on once the drag's loop runs.
            own.moveTo(from + (to - from) / 40);
            own.roundTrip();
            if (began->wait()) {
                for (int step = 2; step <= 40; ++step)
                    own.moveTo(from + (to - from) * step / 40);
                own.roundTrip();
                // The hand trembles a little over the folder until the file
                // manager takes the drop: it takes it only once it has asked
                // the drag what it carries, and says so in its answer to the
                // next move. Each move goes to a point of its own (Tremble);
                // the file manager's next answer, which may still be to an
                // earlier move, lets the hand go on.
                Tremble path(to);
                int shake = 0;
                bool late = readLate;
                const auto tremble = [&] {
                    const int seen = answers.statuses();
                    ++shake;
                    if (late && seen > 0) {
                        late = false;
                        LoopHeld loop;
                        loopHeld = loop.hold();
                        if (!loopHeld)
                            return false;
                        own.moveTo(path.next());
                        own.roundTrip();
                        own.moveTo(path.next());
                        own.roundTrip();
                        loop.letGo();
                    } else {
                        own.moveTo(path.next());
                        own.roundTrip();
                    }
                    return answers.waitForStatusAfter(seen);
                };
                while (shake < 400 && !answers.latestTakes() && tremble()) {
                }
                takenAnswer = answers.latestTakes();
                if (takenAnswer && midway.keyboard != XCB_WINDOW_NONE) {
                    xcb_set_input_focus(own.connection(), XCB_INPUT_FOCUS_PARENT, midway.keyboard, XCB_CURRENT_TIME);
                    xcb_get_input_focus_reply_t* focus =
                        xcb_get_input_focus_reply(own.connection(), xcb_get_input_focus(own.connection()), nullptr);
                    keyboardGiven = focus && focus->focus == midway.keyboard;
                    std::free(focus);
                }
                for (const KeyStep& step : midway.steps) {
                    if (!takenAnswer)
                        break;
                    for (const xcb_keysym_t key : step.press)
                        own.key(own.keycode(key), true);
                    for (const xcb_keysym_t key : step.letGo)
                        own.key(own.keycode(key), false);
                    own.roundTrip();
                    // The drag reads the keys from the key itself where the
                    // shelf has the keyboard, else from the pointer's next move.
                    int answeredWhenOffered = -1;
                    Offer now;
                    for (int more = 0; more < 400 && tremble(); ++more) {
                        now = Offer::readBack(own.connection());
                        if (now != step.offer)
                            answeredWhenOffered = -1;
                        else if (answeredWhenOffered < 0)
                            answeredWhenOffered = answers.statuses();
                        else if (answers.statuses() >= answeredWhenOffered + 2)
                            break;
                    }
                    if (offered)
                        offered->append(now);
                    takenAnswer = answers.latestTakes();
                }
                if (!takenAnswer) {
                    // Whether the drag still holds the pointer, for the failure's message.
                    xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
                        own.connection(),
                        xcb_grab_pointer(own.connection(), 0, own.root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                         XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
                        nullptr);
                    pointerFree = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
                    std::free(grab);
                    if (pointerFree)
                        xcb_ungrab_pointer(own.connection(), XCB_CURRENT_TIME);
                }
            }
            letGo = watch.elapsed();
            own.release();
            own.roundTrip();
            QList<xcb_keysym_t> down = held;
            for (const KeyStep& step : midway.steps)
                down += step.press;
            for (const xcb_keysym_t key : std::as_const(down))
                own.key(own.keycode(key), false);
            own.roundTrip();
        });
        const bool ended = waitFor([&] { return !handle->busy(); }, 90000);
        hand.join();
        controller->shelf().panel()->removeEventFilter(&hides);
        EXPECT_EQ(hidden, 0) << "the shelf hid while its item was dragged out";
        ASSERT_TRUE(began->marked()) << "the item's drag never began";
        ASSERT_TRUE(ended) << "the drag out never ended";
        EXPECT_TRUE(keyboardGiven) << "the keyboard never went to the window " << midway.keyboard;
        ASSERT_TRUE(loopHeld) << "the drag's loop never came to the hold";
        if (!takenAnswer)
            TestSupport::saveScreenPicture(QStringLiteral(KESP_HOLDRA_PICTURES "/shelf-drag-out-refused.png"));
        ASSERT_TRUE(takenAnswer) << "the file manager never said it takes the drop (its answers: " << answers.said()
                                 << "the hand let go at " << letGo << " ms, "
                                 << (pointerFree ? "with nothing holding the pointer" : "with the pointer held") << "): " << manager.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return answers.finished().size() > finishedBefore; }, 60000))
            << "the file manager never said it was done with the drop: " << manager.errors().toStdString();
        done = answers.finished().last();
    }

    static QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    xcb_atom_t atom(const char* name) const { return Platform::X11::internAtom(Platform::X11::qtConnection(), name); }

    // A Ctrl-drop copies (the shelf's file stays), a Shift-drop moves it.
    void copiesWithCtrlAndMovesWithShift(const char* program)
    {
        ASSERT_NO_FATAL_FAILURE(openFolder(program));
        struct Case {
            const char* keys;
            QList<xcb_keysym_t> held;
            const char* action;
            bool originalStays;
        };
        const Case cases[] = {{"Ctrl", {XK_Control_L}, "XdndActionCopy", true},
                              {"Shift", {XK_Shift_L}, "XdndActionMove", false},
                              {"Ctrl again", {XK_Control_L}, "XdndActionCopy", true}};
        int round = 0;
        for (const Case& each : cases) {
            SCOPED_TRACE(each.keys);
            const QString name = QStringLiteral("Letter %1.txt").arg(++round);
            const QUuid id = putOnShelf(name);
            ASSERT_FALSE(id.isNull());
            DragAnswers::Finished done;
            ASSERT_NO_FATAL_FAILURE(dragOut(id, each.held, done));
            EXPECT_TRUE(done.taken) << program << " did not take the drop";
            EXPECT_EQ(done.action, atom(each.action)) << program << " did " << done.action;
            const QString arrived = QDir(arrivals).filePath(name);
            // The file manager makes the file first and writes it after.
            EXPECT_TRUE(waitFor([&] { return contentsOf(arrived) == name.toUtf8(); }, 60000))
                << "the file never arrived whole in the folder: \"" << contentsOf(arrived).toStdString() << '"';
            EXPECT_EQ(QFileInfo::exists(dir.filePath(name)), each.originalStays)
                << (each.originalStays ? "the shelf's file was moved, not copied" : "the shelf's file was copied, not moved");
        }
    }

    // A drag begun with no key held, and Ctrl or Shift pressed once it is
    // over the folder, as people often do: what the drag offers follows the
    // key, a Ctrl-drop copies (the shelf's file stays), a Shift-drop moves it;
    // Ctrl let go again before the drop widens the offer back, and the file
    // manager moves the file as it does with no key. Once the file manager
    // is done the drag's offer is all it was again. The key reaches the
    // shelf itself where it has the keyboard; where the file manager has
    // it, the drag hears of it with the pointer's next move.
    void followsKeysPressedOverTheFolder(const char* program)
    {
        ASSERT_NO_FATAL_FAILURE(openFolder(program));
        const Offer copy{{"XdndActionCopy"}, "Copy"};
        const Offer move{{"XdndActionMove"}, "Move"};
        const Offer everything{{"XdndActionCopy", "XdndActionMove", "XdndActionLink"}, {}};
        struct Case {
            const char* keys;
            QList<KeyStep> steps;
            bool shelfHasKeyboard;
            const char* action;
            bool originalStays;
        };
        const Case cases[] = {
            {"Ctrl, the shelf's keyboard", {{{XK_Control_L}, {}, copy}}, true, "XdndActionCopy", true},
            {"Shift, the shelf's keyboard", {{{XK_Shift_L}, {}, move}}, true, "XdndActionMove", false},
            {"Ctrl, the file manager's keyboard", {{{XK_Control_L}, {}, copy}}, false, "XdndActionCopy", true},
            {"Shift, the file manager's keyboard", {{{XK_Shift_L}, {}, move}}, false, "XdndActionMove", false},
            {"Ctrl pressed and let go, the file manager's keyboard",
             {{{XK_Control_L}, {}, copy}, {{}, {XK_Control_L}, everything}},
             false,
             "XdndActionMove",
             false},
        };
        int round = 0;
        for (const Case& each : cases) {
            SCOPED_TRACE(each.keys);
            const QString name = QStringLiteral("Notice %1.txt").arg(++round);
            const QUuid id = putOnShelf(name);
            ASSERT_FALSE(id.isNull());
            const xcb_window_t keyboard =
                each.shelfHasKeyboard ? xcb_window_t(controller->shelf().panel()->winId()) : manager.window();
            DragAnswers::Finished done;
            QList<Offer> offered;
            ASSERT_NO_FATAL_FAILURE(dragOut(id, {}, done, {each.steps, keyboard}, &offered));
            QList<Offer> wanted;
            for (const KeyStep& step : each.steps)
                wanted << step.offer;
            EXPECT_EQ(offered, wanted) << "what the drag offered at each step of " << each.keys << " over the folder";
            EXPECT_TRUE(done.taken) << program << " did not take the drop";
            EXPECT_EQ(done.action, atom(each.action)) << program << " did " << done.action;
            const QString arrived = QDir(arrivals).filePath(name);
            EXPECT_TRUE(waitFor([&] { return contentsOf(arrived) == name.toUtf8(); }, 60000))
                << "the file never arrived whole in the folder: \"" << contentsOf(arrived).toStdString() << '"';
            EXPECT_EQ(QFileInfo::exists(dir.filePath(name)), each.originalStays)
                << (each.originalStays ? "the shelf's file was moved, not copied" : "the shelf's file was copied, not moved");
            Offer after;
            EXPECT_TRUE(waitFor([&] { return (after = Offer::readBack(pointer.connection())).sameAs(everything); }))
                << "once " << program << " was done the drag still offered " << after.said();
        }
    }

    // What another program's drag does to the drag's selection, as GTK's
    // does: it takes the selection as its drag begins and lets it go as it
    // ends, each at the X server's present time.
    void anotherProgramDrags()
    {
        XTestInput other;
        xcb_connection_t* connection = other.connection();
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, other.root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = Platform::X11::internAtom(connection, "XdndSelection");
        xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        EXPECT_TRUE(owner && owner->owner == window) << "the other program never had the drag's selection";
        std::free(owner);
        xcb_set_selection_owner(connection, XCB_WINDOW_NONE, selection, XCB_CURRENT_TIME);
        xcb_destroy_window(connection, window);
        other.roundTrip();
    }

    // Ten plain drops in a row, each of a file of its own, with another
    // program's drag between each two: all are taken.
    void takesTenDropsInARow(const char* program)
    {
        ASSERT_NO_FATAL_FAILURE(openFolder(program));
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(round);
            if (round > 1)
                anotherProgramDrags();
            const QString name = QStringLiteral("Postcard %1.txt").arg(round);
            const QUuid id = putOnShelf(name);
            ASSERT_FALSE(id.isNull());
            DragAnswers::Finished done;
            ASSERT_NO_FATAL_FAILURE(dragOut(id, {}, done));
            ASSERT_TRUE(done.taken) << program << " refused drop " << round;
            ASSERT_TRUE(waitFor([&] { return contentsOf(QDir(arrivals).filePath(name)) == name.toUtf8(); }, 60000))
                << "drop " << round << " never arrived whole in the folder";
        }
    }

    // The drag's loop, held as a busy machine holds it, reads two of the
    // hand's moves over the folder together, just after the file manager
    // first answered (pcmanfm refuses while it asks what the drag carries,
    // with several answers to one XdndPosition): the drag still tells the
    // file manager where the pointer went, and the file manager takes the
    // drop.
    void takesADropWhoseMovesTheDragReadLate(const char* program)
    {
        ASSERT_NO_FATAL_FAILURE(openFolder(program));
        const QString name = QStringLiteral("Telegram.txt");
        const QUuid id = putOnShelf(name);
        ASSERT_FALSE(id.isNull());
        DragAnswers::Finished done;
        ASSERT_NO_FATAL_FAILURE(dragOut(id, {}, done, {}, nullptr, true));
        EXPECT_TRUE(done.taken) << program << " did not take the drop";
        EXPECT_TRUE(waitFor([&] { return contentsOf(QDir(arrivals).filePath(name)) == name.toUtf8(); }, 60000))
            << "the file never arrived whole in the folder";
    }

    TestSupport::FileManagerWindow manager;
    QString arrivals;
    QPoint dropAt;
    DragAnswers answers;
};

} // namespace

TEST_F(ShelfDragOut, PcmanfmCopiesACtrlDropAndMovesAShiftDrop) { copiesWithCtrlAndMovesWithShift("pcmanfm"); }

TEST_F(ShelfDragOut, PcmanfmTakesADropWhoseMovesTheDragReadLate) { takesADropWhoseMovesTheDragReadLate("pcmanfm"); }

TEST_F(ShelfDragOut, ThunarCopiesACtrlDropAndMovesAShiftDrop) { copiesWithCtrlAndMovesWithShift("thunar"); }

TEST_F(ShelfDragOut, ThunarCopiesOnCtrlAndMovesOnShiftPressedOverTheFolder) { followsKeysPressedOverTheFolder("thunar"); }

TEST_F(ShelfDragOut, ThunarTakesTheTenthDropAsTheFirst) { takesTenDropsInARow("thunar"); }

TEST_F(ShelfDragOut, ThunarTakesADropWhoseMovesTheDragReadLate) { takesADropWhoseMovesTheDragReadLate("thunar"); }
