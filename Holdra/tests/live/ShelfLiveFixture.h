#pragma once

// What the shelf's live tests share: the program's timers with a count of
// what ran, the XDND messages the shelf hears, and a fixture that runs the
// shelf on a real X11 desktop (Xvfb with openbox), with the other programs
// a drag starts from and the pointer and keys of XTEST. Included by one test
// file of each fixture of its own.
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Views/ItemHandle.h"
#include "Holdra/Views/ItemView.h"
#include "Holdra/Views/ShelfDropView.h"
#include "Holdra/Views/ShelfView.h"
#include "Holdra/Window/Previewer.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Holdra/Window/ShelfPanelController.h"
#include "Platform/Time/Scheduler.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/DrawnTarXz.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/Live/ArchiveWindow.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/ScreenPicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QParallelAnimationGroup>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <xcb/xtest.h>

#include <QDrag>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace Holdra;
using TestSupport::waitFor;
using TestSupport::XTestInput;

namespace {

// A moment one thread marks (once) and another waits for.
class Moment {
public:
    void mark()
    {
        if (!m_marked.exchange(true))
            m_promise.set_value();
    }
    bool marked() const { return m_marked; }
    bool wait() const { return m_future.wait_for(std::chrono::seconds(30)) == std::future_status::ready; }

private:
    std::atomic_bool m_marked{false};
    std::promise<void> m_promise;
    std::shared_future<void> m_future{m_promise.get_future().share()};
};

// The program's own timers, with a count of the delayed work that has run,
// by its delay: a test waits for the shelf's settle after a drag ends rather
// than for a guess at how long that takes.
class CountingScheduler : public Platform::Scheduler {
public:
    explicit CountingScheduler(std::shared_ptr<Platform::Scheduler> inner)
        : m_inner(std::move(inner))
    {
    }
    Ticket after(double seconds, std::function<void()> work) override
    {
        // The count is shared: a timer may run after the test that set it.
        return m_inner->after(seconds, [ran = m_ran, seconds, work = std::move(work)] {
            work();
            ++(*ran)[seconds];
        });
    }
    void cancel(Ticket ticket) override { m_inner->cancel(ticket); }
    void post(std::function<void()> work) override { m_inner->post(std::move(work)); }
    const Platform::Clock& clock() const override { return m_inner->clock(); }

    int ran(double seconds) const
    {
        const auto found = m_ran->find(seconds);
        return found == m_ran->end() ? 0 : found->second;
    }

private:
    std::shared_ptr<Platform::Scheduler> m_inner;
    std::shared_ptr<std::map<double, int>> m_ran = std::make_shared<std::map<double, int>>();
};

// No slide or glide of the panel is under way: its items are where they stay.
bool settled(const ShelfPanel* panel)
{
    for (const auto* group : panel->findChildren<QParallelAnimationGroup*>(QString(), Qt::FindDirectChildrenOnly))
        if (group->state() == QAbstractAnimation::Running)
            return false;
    return true;
}

// Hands each X client message this program gets to heard(), as Qt reads it
// and before Qt acts on it, for as long as it lives.
class ClientMessageWatch : public QAbstractNativeEventFilter {
public:
    ClientMessageWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~ClientMessageWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    ClientMessageWatch(const ClientMessageWatch&) = delete;
    ClientMessageWatch& operator=(const ClientMessageWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
            heard(*reinterpret_cast<const xcb_client_message_event_t*>(event));
        return false;
    }

protected:
    virtual void heard(const xcb_client_message_event_t& message) = 0;
};

// Names, in order, the XDND messages this program gets from the source of
// a drag over its windows, so a drag that never reached the shelf says how
// far it got: "XdndEnter XdndPosition x3 XdndLeave".
class XdndHeard : public ClientMessageWatch {
public:
    XdndHeard()
    {
        xcb_connection_t* connection = Platform::X11::qtConnection();
        if (!connection)
            return;
        for (const char* name : {"XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop"})
            m_names[Platform::X11::internAtom(connection, name)] = name;
    }

    std::string said() const
    {
        std::string said;
        for (const auto& [name, times] : m_heard)
            said += (said.empty() ? "" : " ") + name + (times > 1 ? " x" + std::to_string(times) : "");
        return said.empty() ? "nothing" : said;
    }

protected:
    void heard(const xcb_client_message_event_t& message) override
    {
        const auto found = m_names.find(message.type);
        if (found == m_names.end())
            return;
        if (!m_heard.empty() && m_heard.back().first == found->second)
            ++m_heard.back().second;
        else
            m_heard.emplace_back(found->second, 1);
    }

private:
    std::map<xcb_atom_t, std::string> m_names;
    std::vector<std::pair<std::string, int>> m_heard;
};

class ShelfLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        ASSERT_NO_FATAL_FAILURE(startShelf());
    }

    // Starts the shelf on the program's own services, as the test changes them.
    void startShelf(const std::function<void(ShelfServices&)>& change = {})
    {
        controller.reset();
        ShelfServices services = ShelfServices::system();
        timers = std::make_shared<CountingScheduler>(services.scheduler);
        services.scheduler = timers;
        if (change)
            change(services);
        controller = std::make_unique<ShelfController>(shelf.path(), std::make_unique<MemoryStore>(), std::move(services));
        controller->start(false, false);
        // Counts the drag watch's news as the shelf hears it.
        controller->monitor().onEvent = [this, heard = controller->monitor().onEvent](const DragMonitor::Event& event) {
            heard(event);
            ++watched[int(event.kind)];
            if (event.kind == DragMonitor::Event::Kind::down)
                pressCount = event.changeCount;
        };
        // The drag watch is in place at the X server before the hand moves.
        ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
    }

    void TearDown() override
    {
        // A test that failed with the button held leaves it up for the next.
        pointer.release();
        pointer.roundTrip();
        source.stop();
        target.stop();
        controller.reset();
        windowManager.stop();
    }

    bool pointerAt(QPoint point) const { return pointer.pointer() == point; }

    int dragMoves() const { return watched[int(DragMonitor::Event::Kind::dragged)]; }

    // Holds the drag at a point until the condition holds, while the hand
    // trembles a little, as a person's does: the watch looks at the drag's
    // files only when the pointer moves (at most once in 0.05 s), so the hand
    // moves again each time the shelf has heard its last move.
    template <typename Condition>
    bool waitWhileHolding(QPoint at, Condition condition)
    {
        QElapsedTimer timer;
        timer.start();
        int step = 0;
        while (!condition() && timer.elapsed() < 30000) {
            const int heard = dragMoves();
            pointer.moveTo(at + QPoint(step++ % 2, 0));
            if (!waitFor([&] { return dragMoves() > heard || condition(); }))
                ADD_FAILURE() << "the shelf never heard the pointer move with the button held (it heard "
                              << watched[int(DragMonitor::Event::Kind::down)] << " presses, " << dragMoves()
                              << " moves, " << watched[int(DragMonitor::Event::Kind::up)] << " releases)";
        }
        return condition();
    }

    // Presses in the program the drag starts from, moves away and holds the
    // drag there until it has brought the shelf up.
    // Presses at the point and moves a point aside, the drag's first step.
    // The window manager takes a press on a window to focus it and holds
    // the pointer still until it hands the press on to the program: the
    // pointer moves again (a point aside) once the program has the press.
    void pressAndStepAside(QPoint from)
    {
        pointer.moveTo(from);
        ASSERT_TRUE(waitFor([&] { return pointerAt(from); })) << "the pointer never came to the drag's start";
        pointer.press();
        pointer.moveTo(from + QPoint(1, 0));
        ASSERT_TRUE(waitFor([&] { return pointerAt(from + QPoint(1, 0)); })) << "the pointer stayed held after the press";
    }

    void dragUntilShelfShows(QPoint from, QPoint holdAt, const char* drag)
    {
        ASSERT_NO_FATAL_FAILURE(pressAndStepAside(from));
        const QPoint aside = from + QPoint(1, 0);
        if (pressTaken) {
            ASSERT_TRUE(waitFor(pressTaken)) << "the program the drag starts from never took the press";
        }
        ASSERT_TRUE(pointer.glide(aside, holdAt, 12)) << "a step of " << drag << " was never handled";
        ASSERT_TRUE(waitWhileHolding(holdAt, [&] { return controller->isShowing(); }))
            << drag << " did not raise the shelf (drag pasteboard changes: " << pressCount << " at the press, "
            << controller->monitor().look().changeCount << " now; the source said: " << source.output().toStdString() << ")";
    }

    // The same, and then the shelf's panel all the way in, its drop target watched.
    void dragUntilPanelIn(QPoint from, QPoint holdAt, const char* drag, ShelfPanel*& panel)
    {
        ASSERT_NO_FATAL_FAILURE(dragUntilShelfShows(from, holdAt, drag));
        ASSERT_NO_FATAL_FAILURE(waitUntilPanelIn(panel));
    }

    // The shelf's panel all the way in, its drop target watched.
    void waitUntilPanelIn(ShelfPanel*& panel)
    {
        panel = controller->shelf().panel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(waitFor([&] { return panel->isVisible() && panel->windowOpacity() > 0.99 && settled(panel); }))
            << "the panel never came all the way in";
        // Qt has heard the server's word on the slide's last step, not an earlier one.
        ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
        auto* dropView = panel->findChild<ShelfDropView*>();
        ASSERT_TRUE(dropView);
        dropView->onTargeted = [this, shows = dropView->onTargeted](bool on) {
            shows(on);
            targeted = on;
        };
    }

    // Waits until the shelf takes the drag over it. Qt answered the drag's
    // source as it did; the marker puts that answer at the X server before
    // anything the test sends next (the button coming up).
    bool waitUntilTargeted() { return waitFor([&] { return targeted; }) && TestSupport::waitForXEvents(); }

    bool shortcut() { return pointer.pressKeys({XK_Control_L, XK_Alt_L, XK_Super_L, XK_i}); }

    // Brings the shelf out and drags what is picked in an archive manager's
    // list from its row onto it, as a person does, and lets go there.
    void dragRowOntoShelf(QPoint row)
    {
        controller->toggleShelf();
        ShelfPanel* panel = nullptr;
        ASSERT_NO_FATAL_FAILURE(waitUntilPanelIn(panel));
        ASSERT_NO_FATAL_FAILURE(pressAndStepAside(row));
        const QPoint aside = row + QPoint(1, 0);
        ASSERT_TRUE(pointer.glide(aside, panel->geometry().center(), 16)) << "a step of the drag was never handled";
        ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
        pointer.release();
    }

    // An archive holding one picture, "Harbour.png", 64 x 48: a tar, or a
    // zip (which engrampa and file-roller extract through 7-Zip).
    QString pictureArchive(const QString& name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 90, 40));
        QByteArray png;
        QBuffer buffer(&png);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        const QString archive = dir.filePath(name);
        if (name.endsWith(QStringLiteral(".zip"))) {
            EXPECT_TRUE(TestSupport::writeZip(archive, {{QStringLiteral("Harbour.png"), png}}));
            return archive;
        }
        QDir(dir.path()).mkpath(QStringLiteral("inside"));
        QFile member(dir.filePath(QStringLiteral("inside/Harbour.png")));
        EXPECT_TRUE(member.open(QIODevice::WriteOnly) && member.write(png) == png.size());
        member.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-C"), dir.filePath(QStringLiteral("inside")),
                                                             QStringLiteral("-cf"), archive, QStringLiteral("Harbour.png")}),
                  0);
        return archive;
    }

    // Opens the picture archive in a real archive manager, and the row of its
    // one file once the manager has listed it.
    void openArchive(TestSupport::ArchiveWindow& window, const char* program, std::optional<QPoint>& row,
                     const QString& archive = QStringLiteral("Pictures.tar"))
    {
        ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
        ASSERT_TRUE(window.open(QString::fromLatin1(program), pictureArchive(archive))) << window.why().toStdString();
        row = window.firstRow();
        ASSERT_TRUE(row) << program << " never listed the archive";
    }

    // Drags the archive's row onto the shelf and lets go there: the picture
    // comes out of the archive into a kept folder of the shelf's own.
    void dropFromArchive(QPoint row, const char* drag)
    {
        ShelfPanel* panel = nullptr;
        ASSERT_NO_FATAL_FAILURE(dragUntilPanelIn(row, row + QPoint(-150, 120), drag, panel));
        ASSERT_TRUE(pointer.glide(row + QPoint(-150, 120), panel->geometry().center(), 16))
            << "a step of the drag was never handled";
        ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
        pointer.release();

        ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; }))
            << "the file from the archive was not kept";
        const ShelfItem item = controller->store().items().first();
        EXPECT_TRUE(item.kept);
        EXPECT_EQ(QFileInfo(item.path).fileName(), QStringLiteral("Harbour.png"));
        EXPECT_TRUE(item.path.startsWith(QDir(shelf.path()).filePath(QStringLiteral("Kept")) + u'/')) << item.path.toStdString();
        EXPECT_EQ(QImage(item.path).size(), QSize(64, 48));
    }

    // Drags the folder "Charts" (two files) out of a zip in the archive
    // manager onto the shelf: it is kept as a folder, with its files, in a
    // kept folder of the shelf's own, and listed. (A file beside the folder
    // keeps xarchiver from opening the folder itself.)
    void dropFolderFromZip(const char* program)
    {
        const QString archive = dir.filePath(QStringLiteral("Charts.zip"));
        const QByteArray tides = "hour,metres\n6,4.2\n";
        const QByteArray winds = "hour,knots\n6,12\n";
        ASSERT_TRUE(TestSupport::writeZip(archive, {{QStringLiteral("Charts/"), {}, false, true},
                                                    {QStringLiteral("Charts/Tides.csv"), tides},
                                                    {QStringLiteral("Charts/Winds.csv"), winds},
                                                    {QStringLiteral("Notes.txt"), "calm\n"}}));
        ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
        TestSupport::ArchiveWindow window;
        ASSERT_TRUE(window.open(QString::fromLatin1(program), archive)) << window.why().toStdString();
        const std::optional<QPoint> row = window.firstRow();
        ASSERT_TRUE(row) << program << " never listed the archive";
        if (QByteArray(program) == "engrampa")
            pressTaken = [at = *row] { return TestSupport::ArchiveWindow::picked(at); };
        ShelfPanel* panel = nullptr;
        ASSERT_NO_FATAL_FAILURE(dragUntilPanelIn(*row, *row + QPoint(-150, 120), program, panel));
        ASSERT_TRUE(pointer.glide(*row + QPoint(-150, 120), panel->geometry().center(), 16))
            << "a step of the drag was never handled";
        ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
        pointer.release();

        ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; }, 60000))
            << "the folder from the archive was not listed";
        const ShelfItem item = controller->store().items().first();
        EXPECT_TRUE(item.kept);
        EXPECT_EQ(item.kind, ItemKind::folder);
        EXPECT_EQ(item.name, QStringLiteral("Charts"));
        EXPECT_TRUE(item.path.startsWith(QDir(shelf.path()).filePath(QStringLiteral("Kept")) + u'/')) << item.path.toStdString();
        const QDir kept(item.path);
        EXPECT_EQ(kept.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("Tides.csv"), QStringLiteral("Winds.csv")}));
        QFile tidesFile(kept.filePath(QStringLiteral("Tides.csv")));
        QFile windsFile(kept.filePath(QStringLiteral("Winds.csv")));
        EXPECT_TRUE(tidesFile.open(QIODevice::ReadOnly) && tidesFile.readAll() == tides);
        EXPECT_TRUE(windsFile.open(QIODevice::ReadOnly) && windsFile.readAll() == winds);
    }

    QTemporaryDir dir, shelf;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::OtherProgram target;
    XTestInput pointer;
    std::shared_ptr<CountingScheduler> timers;
    std::unique_ptr<ShelfController> controller;
    int watched[3] = {0, 0, 0};
    // What shows that the program the drag starts from has taken the press; unset: nothing to wait for.
    std::function<bool()> pressTaken;
    bool targeted = false;
    qint64 pressCount = -1;
    const XdndHeard heard;
};

} // namespace
