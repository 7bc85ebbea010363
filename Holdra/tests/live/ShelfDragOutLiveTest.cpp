// Items dragged off the shelf onto a real file manager's folder window
// (pcmanfm, thunar), with the keys a person holds: Ctrl asks for a copy,
// Shift for a move, as every Linux file manager reads them, and the file
// manager takes every drop, the tenth as the first. Judged by the files on
// disk and by the file manager's XdndFinished.
#include "Holdra/tests/live/ShelfLiveFixture.h"

#include "TestSupport/Live/FileManagerWindow.h"

#include <condition_variable>
#include <mutex>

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

    // Drags the item off the shelf onto the file manager's folder with the
    // keys held from before the press to after the release, as a person
    // does, and lets go once the file manager takes the drop there. The real
    // drag runs its own loop on this thread until the drop, so the hand that
    // carries it moves on another, each step once the drag has come where
    // it judges: its loop runs, then the file manager answers each move.
    // Returns once the file manager has said it is done with the drop.
    void dragOut(const QUuid& id, const QList<xcb_keysym_t>& held, DragAnswers::Finished& done)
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
                // next move. Each move goes a point aside or back (a move to
                // where the pointer is makes no event, and no answer).
                for (int shake = 0; shake < 400 && !answers.latestTakes(); ++shake) {
                    const int seen = answers.statuses();
                    own.moveTo(to + QPoint(1 - shake % 2, 0));
                    own.roundTrip();
                    if (!answers.waitForStatusAfter(seen))
                        break;
                }
                takenAnswer = answers.latestTakes();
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
            for (const xcb_keysym_t key : held)
                own.key(own.keycode(key), false);
            own.roundTrip();
        });
        const bool ended = waitFor([&] { return !handle->busy(); }, 90000);
        hand.join();
        controller->shelf().panel()->removeEventFilter(&hides);
        EXPECT_EQ(hidden, 0) << "the shelf hid while its item was dragged out";
        ASSERT_TRUE(began->marked()) << "the item's drag never began";
        ASSERT_TRUE(ended) << "the drag out never ended";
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

    TestSupport::FileManagerWindow manager;
    QString arrivals;
    QPoint dropAt;
    DragAnswers answers;
};

} // namespace

TEST_F(ShelfDragOut, PcmanfmCopiesACtrlDropAndMovesAShiftDrop) { copiesWithCtrlAndMovesWithShift("pcmanfm"); }

TEST_F(ShelfDragOut, ThunarCopiesACtrlDropAndMovesAShiftDrop) { copiesWithCtrlAndMovesWithShift("thunar"); }

TEST_F(ShelfDragOut, ThunarTakesTheTenthDropAsTheFirst) { takesTenDropsInARow("thunar"); }
