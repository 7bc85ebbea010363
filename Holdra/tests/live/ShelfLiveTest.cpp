// The shelf on a real X11 desktop (Xvfb with openbox): another program drags a
// file, the shelf slides in at the right edge, the file is dropped on it,
// Ctrl+Alt+Super+I hides and shows it, and a drag that ends elsewhere takes
// the empty shelf away again. Items on the shelf are picked by a click, dragged
// out to another program and previewed by a double click. The pointer and keys
// move through XTEST.
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Views/ItemHandle.h"
#include "Holdra/Views/ItemView.h"
#include "Holdra/Views/ShelfView.h"
#include "Holdra/Window/Previewer.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Holdra/Window/ShelfPanelController.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/ScreenPicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <QDrag>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Holdra;
using TestSupport::pump;
using TestSupport::waitFor;
using TestSupport::XTestInput;

namespace {

class ShelfLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        controller = std::make_unique<ShelfController>(shelf.path(), std::make_unique<MemoryStore>(),
                                                       ShelfServices::system());
        controller->start(false, false);
    }

    void TearDown() override
    {
        source.stop();
        target.stop();
        controller.reset();
        windowManager.stop();
    }

    // Waits while the hand holding the drag trembles a little, as a person's
    // does: the watch reads the drag's files when the pointer moves.
    template <typename Condition>
    bool waitWhileHolding(QPoint at, Condition condition)
    {
        QElapsedTimer timer;
        timer.start();
        int step = 0;
        while (!condition() && timer.elapsed() < 30000) {
            pointer.moveTo(at + QPoint(step++ % 2, 0));
            pump(60);
        }
        return condition();
    }

    bool shortcut() { return pointer.pressKeys({XK_Control_L, XK_Alt_L, XK_Super_L, XK_i}); }

    QTemporaryDir dir, shelf;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::OtherProgram target;
    XTestInput pointer;
    std::unique_ptr<ShelfController> controller;
};

} // namespace

TEST_F(ShelfLive, ADragRaisesTheShelfADropKeepsTheFileAndTheShortcutTogglesIt)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    const QString path = dir.filePath(QStringLiteral("Notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();
    ASSERT_TRUE(source.startDragSource({path}));

    pointer.moveTo({200, 200});
    pump(50);
    pointer.press();
    pump(30);
    pointer.glide({200, 200}, {400, 300}, 12);
    ASSERT_TRUE(waitWhileHolding({400, 300}, [&] { return controller->isShowing(); })) << "the drag did not raise the shelf";
    ShelfPanel* panel = controller->shelf().panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->isVisible() && panel->windowOpacity() > 0.99; }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(panel->geometry().right(), screen.right() - 12 + 24) << "at the right edge";

    const QPoint target = panel->geometry().center();
    pointer.glide({400, 300}, target, 16);
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the shelf takes the drop";
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; })) << "the drop was not kept";
    EXPECT_EQ(controller->store().items().first().path, path);
    pump(300);
    EXPECT_TRUE(TestSupport::saveScreenPicture(QStringLiteral(KESP_HOLDRA_PICTURES "/shelf-live.png"), panel->geometry()));
    pump(600);
    EXPECT_TRUE(controller->isShowing()) << "a shelf that took a drop stays";

    if (controller->state().shortcutTaken()) {
        ADD_FAILURE() << "the shortcut could not be had";
    } else {
        ASSERT_TRUE(shortcut());
        ASSERT_TRUE(waitFor([&] { return !controller->isShowing(); }, 30000));
        ASSERT_TRUE(waitFor([&] { return !panel->isVisible(); }, 30000));
        ASSERT_TRUE(shortcut());
        ASSERT_TRUE(waitFor([&] { return controller->isShowing() && panel->isVisible(); }, 30000));
    }

    // Emptied and hidden, the shelf comes for a second drag and goes when it ends elsewhere.
    controller->store().clear();
    controller->hideShelf();
    ASSERT_TRUE(waitFor([&] { return !panel->isVisible(); }, 30000));
    pointer.moveTo({200, 200});
    pump(50);
    pointer.press();
    pump(30);
    pointer.glide({200, 200}, {400, 300}, 12);
    ASSERT_TRUE(waitWhileHolding({400, 300}, [&] { return controller->isShowing(); }))
        << "the second drag did not raise the shelf";
    pointer.glide({400, 300}, {600, 600}, 8);
    pointer.release();
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(waitFor([&] { return !controller->isShowing(); }, 30000)) << "the empty shelf stayed";
    EXPECT_GE(since.elapsed(), 350) << "it goes 0.4 s after the button comes up";
    EXPECT_TRUE(waitFor([&] { return !panel->isVisible(); }, 30000));
}

TEST_F(ShelfLive, APromisedPictureDroppedOnTheShelfIsWrittenIntoTheShelfsFolderAndKept)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    const QString picture = dir.filePath(QStringLiteral("drawn.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 220));
    ASSERT_TRUE(image.save(picture));
    // A program that writes the picture only when the drop asks for it.
    ASSERT_TRUE(source.startDirectSaveSource("Harbour.png", QStringLiteral("S"), picture));

    pointer.moveTo({200, 200});
    pump(50);
    pointer.press();
    pump(30);
    pointer.glide({200, 200}, {400, 300}, 12);
    ASSERT_TRUE(waitWhileHolding({400, 300}, [&] { return controller->isShowing(); })) << "the drag did not raise the shelf";
    ShelfPanel* panel = controller->shelf().panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->isVisible() && panel->windowOpacity() > 0.99; }));
    pointer.glide({400, 300}, panel->geometry().center(), 16);
    pump(150);
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; })) << "the promised picture was not kept";
    const ShelfItem item = controller->store().items().first();
    EXPECT_TRUE(item.kept) << "a promised file is the shelf's own";
    EXPECT_EQ(QFileInfo(item.path).fileName(), QStringLiteral("Harbour.png"));
    EXPECT_TRUE(item.path.startsWith(QDir(shelf.path()).filePath(QStringLiteral("Kept")) + u'/')) << item.path.toStdString();
    QFile kept(item.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    QFile original(picture);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original.readAll());
    EXPECT_TRUE(waitFor([&] { return source.output().contains("finished 1"); })) << source.output().toStdString();
    EXPECT_TRUE(controller->isShowing()) << "a shelf that took a drop stays";
}

// A real program that promises files: xarchiver offers direct save for a
// file dragged out of an archive, extracts it when the drop asks, and writes
// it under its own name into the folder it is given.
TEST_F(ShelfLive, AFileDraggedOutOfAnArchiveInXarchiverIsKept)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    const QString xarchiver = QStandardPaths::findExecutable(QStringLiteral("xarchiver"));
    ASSERT_FALSE(xarchiver.isEmpty()) << "xarchiver is needed (scripts/install-deps)";
    QDir(dir.path()).mkpath(QStringLiteral("inside"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 90, 40));
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("inside/Harbour.png"))));
    const QString archive = dir.filePath(QStringLiteral("Pictures.tar"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-C"), dir.filePath(QStringLiteral("inside")),
                                                          QStringLiteral("-cf"), archive, QStringLiteral("Harbour.png")}),
              0);

    QProcess program;
    program.start(xarchiver, {archive});
    const auto stopProgram = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    // Its window, as openbox placed it.
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clients = Platform::X11::internAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t wmName = Platform::X11::internAtom(connection, "_NET_WM_NAME");
    const auto windowNamed = [&](const QByteArray& part) -> xcb_window_t {
        xcb_get_property_reply_t* list = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, 256), nullptr);
        xcb_window_t found = XCB_WINDOW_NONE;
        if (list) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
            for (int i = 0; i < xcb_get_property_value_length(list) / 4 && found == XCB_WINDOW_NONE; ++i) {
                xcb_get_property_reply_t* name = xcb_get_property_reply(
                    connection, xcb_get_property(connection, 0, windows[i], wmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                    nullptr);
                if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                       xcb_get_property_value_length(name))
                                .contains(part))
                    found = windows[i];
                std::free(name);
            }
        }
        std::free(list);
        return found;
    };
    xcb_window_t window = XCB_WINDOW_NONE;
    ASSERT_TRUE(waitFor([&] { return (window = windowNamed("Pictures.tar")) != XCB_WINDOW_NONE; }, 10000))
        << "xarchiver's window did not come: " << program.readAllStandardError().toStdString();
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    ASSERT_TRUE(origin);
    const QPoint topLeft(origin->dst_x, origin->dst_y);
    std::free(origin);
    pump(500);  // the archive's list is read by tar in the background

    // The file's row: below the toolbar and location bar, right of the archive tree.
    const QPoint row = topLeft + QPoint(259, 152);
    pointer.moveTo(row);
    pump(50);
    pointer.press();
    pump(30);
    pointer.glide(row, row + QPoint(-150, 120), 12);
    ASSERT_TRUE(waitWhileHolding(row + QPoint(-150, 120), [&] { return controller->isShowing(); }))
        << "the drag out of xarchiver did not raise the shelf";
    ShelfPanel* panel = controller->shelf().panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->isVisible() && panel->windowOpacity() > 0.99; }));
    pointer.glide(row + QPoint(-150, 120), panel->geometry().center(), 16);
    pump(150);
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; }, 15000))
        << "the file from the archive was not kept";
    const ShelfItem item = controller->store().items().first();
    EXPECT_TRUE(item.kept);
    EXPECT_EQ(QFileInfo(item.path).fileName(), QStringLiteral("Harbour.png"));
    EXPECT_TRUE(item.path.startsWith(QDir(shelf.path()).filePath(QStringLiteral("Kept")) + u'/')) << item.path.toStdString();
    EXPECT_EQ(QImage(item.path).size(), QSize(64, 48));
}

TEST_F(ShelfLive, OneClickPicksOneADragOutDeliversThatFileAndADoubleClickPreviews)
{
    QList<QUrl> files;
    for (const char* name : {"Alpha.txt", "Beta.txt", "Gamma.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
        files << QUrl::fromLocalFile(file.fileName());
    }
    // As the notch job "Keep it on the shelf" does: the files go on and the shelf comes up.
    controller->openFiles(files);
    QList<QUuid> ids;
    for (const ShelfItem& item : controller->store().items())
        ids << item.id;
    ASSERT_EQ(ids.size(), 3);
    const auto fileOf = [&](const QUuid& id) { return QUrl::fromLocalFile(controller->store().item(id)->path); };

    ASSERT_TRUE(waitFor([&] { return controller->isShowing() && controller->shelf().panel(); }));
    ShelfPanel* panel = controller->shelf().panel();
    ASSERT_TRUE(waitFor([&] { return panel->isVisible() && panel->windowOpacity() > 0.99; }))
        << panel->isVisible() << ' ' << panel->windowOpacity() << ' ' << controller->isShowing();
    ShelfView* view = panel->findChild<ShelfView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->itemViews().size() == 3; }));
    pump(300);
    const auto centre = [&](const QUuid& id) {
        ItemView* item = view->itemView(id);
        return item->mapToGlobal(QPoint(item->width() / 3, item->height() / 2));
    };
    const auto click = [&](const QUuid& id) {
        pointer.moveTo(centre(id));
        pump(60);
        pointer.press();
        pump(30);
        pointer.release();
    };
    const auto picked = [&] { return controller->state().selection().ids; };

    // One click picks exactly one; after Ctrl+A, a click on one of three picks just it.
    click(ids[1]);
    EXPECT_TRUE(waitFor([&] { return picked() == QSet<QUuid>{ids[1]}; }, 30000)) << "a click picks one";
    ASSERT_TRUE(controller->key(Qt::Key_A, Qt::ControlModifier));
    ASSERT_EQ(picked().size(), 3);
    pump(500);  // past the double-click time
    click(ids[2]);
    EXPECT_TRUE(waitFor([&] { return picked() == QSet<QUuid>{ids[2]}; }, 30000))
        << "a click on one of three picked items picks just that one";
    pump(500);

    // The picked item dragged onto another program's window: it gets exactly that file.
    const QRect frame(80, 120, 360, 300);
    ASSERT_TRUE(target.startDropTarget(frame));
    const QPoint from = centre(ids[2]);
    const QPoint to = frame.center();
    // The real drag, noted once its own loop runs (by then it holds the
    // pointer), so the hand lets go only over a drag in flight.
    auto began = std::make_shared<std::atomic<bool>>(false);
    ItemHandle* handle = view->itemView(ids[2])->handle();
    handle->execDrag = [began](QDrag& drag, Qt::DropActions allowed) {
        QTimer::singleShot(0, &drag, [began] { began->store(true); });
        // A drag that never sees its button come up fails the test rather than hang it.
        QTimer::singleShot(15000, &drag, [] { QDrag::cancel(); });
        return drag.exec(allowed, Qt::CopyAction);
    };
    // The drag runs its own loop on this thread; the hand moves on another.
    std::thread hand([from, to, began] {
        XTestInput own;
        own.moveTo(from);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        own.press();
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        for (int step = 1; step <= 40; ++step) {
            own.moveTo(from + (to - from) * step / 40);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        for (int i = 0; i < 200 && !began->load(); ++i) {
            own.moveTo(to + QPoint(i % 2, 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        for (int i = 0; i < 6; ++i) {
            own.moveTo(to + QPoint(i % 2, 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        own.release();
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            own.moveTo(to + QPoint(2 + i % 2, 0));
        }
    });
    const bool dropped = waitFor([&] { return target.output().contains("dropped"); });
    hand.join();
    EXPECT_TRUE(began->load()) << "the item's drag never began";
    ASSERT_TRUE(dropped) << "nothing reached the other program: " << target.output().toStdString();
    EXPECT_EQ(target.droppedUris().join(u' ').toStdString(), fileOf(ids[2]).toString(QUrl::FullyEncoded).toStdString())
        << target.output().toStdString();
    EXPECT_TRUE(target.output().contains("dropped 1"));
    pump(500);

    // A double click opens the preview of that item.
    ASSERT_FALSE(controller->previewer().isOpen());
    pointer.moveTo(centre(ids[0]));
    pump(60);
    for (int i = 0; i < 2; ++i) {
        pointer.press();
        pump(20);
        pointer.release();
        pump(40);
    }
    EXPECT_TRUE(waitFor([&] { return controller->previewer().isOpen(); }, 30000)) << "no preview";
    EXPECT_EQ(controller->previewer().urls(), QList<QUrl>{fileOf(ids[0])});
    controller->previewer().close();
}
