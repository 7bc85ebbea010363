#include "Holdra/Panel/ShelfController.h"

#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Views/ShelfView.h"
#include "Holdra/Window/Previewer.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Holdra/Window/ShelfPanelController.h"
#include "Platform/HotKeys/MemoryHotKeyBackend.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/MemoryPromiseReceiver.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Symbols/SymbolTable.h"
#include "Platform/Time/ManualScheduler.h"
#include "ShelfWarnings.h"
#include "TestFiles.h"
#include "ToolKit/HotKeys/HotKeys.h"
#include "ShelfLooks.h"

#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Holdra;

namespace {

class ShelfControllerTest : public ::testing::Test {
protected:
    void SetUp() override { make(std::make_unique<MemoryStore>()); }

    void make(std::unique_ptr<MemoryStore> settings)
    {
        controller.reset();
        auto* backend = new Platform::MemoryHotKeyBackend;
        hotKeyBackend = backend;
        hotKeys = std::make_unique<ToolKit::HotKeys>(std::unique_ptr<Platform::HotKeyBackend>(backend));
        settingsStore = settings.get();
        ShelfServices services;
        services.mouse = mouse;
        services.dragPasteboard = pasteboard;
        services.screens = screens;
        services.scheduler = scheduler;
        services.hotKeys = hotKeys.get();
        services.reveal = [this](const QList<QUrl>& urls) {
            revealed << urls;
            return true;
        };
        services.animate = false;
        screens->screens = {{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), QStringLiteral("one"), nullptr}};
        screens->at = QPointF(700, 400);
        controller = std::make_unique<ShelfController>(shelf.path(), std::move(settings), services);
        controller->store().setBin([this](const QString& path) {
            binned << QFileInfo(path).fileName();
            return QFile::rename(path, bin.filePath(QFileInfo(path).fileName()));
        });
    }

    QUrl file(const QString& name)
    {
        EXPECT_TRUE(TestFiles::write(desk.filePath(name), "x"));
        return QUrl::fromLocalFile(desk.filePath(name));
    }

    QTemporaryDir shelf, desk, bin;
    std::shared_ptr<Platform::MemoryMouseMonitor> mouse = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::MemoryPasteboard> pasteboard = std::make_shared<Platform::MemoryPasteboard>();
    std::shared_ptr<Platform::MemoryScreens> screens = std::make_shared<Platform::MemoryScreens>();
    std::shared_ptr<Platform::ManualScheduler> scheduler = std::make_shared<Platform::ManualScheduler>();
    Platform::MemoryHotKeyBackend* hotKeyBackend = nullptr;
    std::unique_ptr<ToolKit::HotKeys> hotKeys;
    MemoryStore* settingsStore = nullptr;
    std::unique_ptr<ShelfController> controller;
    QList<QUrl> revealed;
    QStringList binned;
};

} // namespace

TEST_F(ShelfControllerTest, StatusLines)
{
    struct Case {
        int count;
        bool taken;
        const char* line;
    };
    const Case cases[] = {{0, false, "Empty"},
                          {1, false, "1 item"},
                          {4, true, "4 items · Ctrl+Alt+Super+I is taken"},
                          {0, true, "Ctrl+Alt+Super+I is taken"}};
    for (const Case& c : cases)
        EXPECT_EQ(ShelfController::statusText(c.count, c.taken), QString::fromUtf8(c.line));
}

TEST_F(ShelfControllerTest, SettingsFallBack)
{
    auto settings = std::make_unique<MemoryStore>();
    settings->values = {{"edge", "top"}, {"size", "huge"}, {"appearOnDrag", "yes"}, {"removeAfterDrag", "yes"}};
    make(std::move(settings));
    EXPECT_EQ(controller->prefs().edge(), Edge::right);
    EXPECT_EQ(controller->prefs().size(), ShelfSize::compact);
    EXPECT_TRUE(controller->prefs().appearOnDrag());
    EXPECT_FALSE(controller->prefs().removeAfterDrag());
}

TEST_F(ShelfControllerTest, StartMatrix)
{
    struct Case {
        bool byUser, showing, taken;
        bool shows, settingsLater;
    };
    const Case cases[] = {{false, false, false, false, false},
                          {false, true, true, true, false},
                          {true, false, false, true, false},
                          {true, false, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byUser << c.showing << c.taken);
        make(std::make_unique<MemoryStore>());
        if (c.taken)
            hotKeyBackend->holdElsewhere(34, ToolKit::HotKeys::standardModifiers);
        controller->start(c.byUser, c.showing);
        EXPECT_EQ(controller->state().shortcutTaken(), c.taken);
        EXPECT_EQ(controller->isShowing(), c.shows);
        EXPECT_EQ(controller->shelf().panel() != nullptr, c.shows);
        EXPECT_FALSE(controller->settingsWindow());
        scheduler->advance(0.29);
        EXPECT_FALSE(controller->settingsWindow());
        scheduler->advance(0.02);
        EXPECT_EQ(controller->settingsWindow() != nullptr, c.settingsLater);
        controller->stop();
        EXPECT_EQ(hotKeys->count(QStringLiteral("holdra")), 0);
    }
}

TEST_F(ShelfControllerTest, AppearOnDragOffStopsTheMonitorAndOnStartsItOnce)
{
    controller->start(false, false);
    EXPECT_TRUE(mouse->isInstalled());
    controller->prefs().setAppearOnDrag(false);
    scheduler->flush();
    EXPECT_FALSE(mouse->isInstalled());
    controller->prefs().setAppearOnDrag(true);
    scheduler->flush();
    controller->prefs().setAppearOnDrag(true);
    scheduler->flush();
    EXPECT_TRUE(mouse->isInstalled());
    EXPECT_EQ(mouse->installs(), 2);
}

TEST_F(ShelfControllerTest, AFileDragRaisesTheShelfAndItSlidesAwayAfterTheRelease)
{
    controller->start(false, false);
    mouse->send(Platform::MouseMonitor::Event::leftDown);
    pasteboard->setFileURLs({file(QStringLiteral("a.txt"))});
    mouse->send(Platform::MouseMonitor::Event::leftDragged);
    EXPECT_TRUE(controller->isShowing());
    EXPECT_TRUE(controller->state().shelfVisible());
    mouse->send(Platform::MouseMonitor::Event::leftUp);
    scheduler->advance(0.39);
    EXPECT_TRUE(controller->isShowing());
    scheduler->advance(0.02);
    EXPECT_FALSE(controller->isShowing());
}

TEST_F(ShelfControllerTest, ShowHideShowWithinTheSlideLeavesThePanelShown)
{
    controller->start(true, false);
    ShelfPanelController& panel = controller->shelf();
    ASSERT_TRUE(panel.panel());
    const int turn = panel.turn();
    panel.hide();
    panel.hide();
    EXPECT_EQ(panel.turn(), turn + 1) << "a hide while hidden does not count";
    panel.show();
    scheduler->advance(0.5);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.panel()->isVisible());
    // The window sits where the frame rule puts it, in Qt's frame.
    EXPECT_EQ(panel.panel()->geometry(), QRect(1164, 228, 288, 288));
    screens->screens.clear();
    panel.tearDown();
    panel.show();
    EXPECT_FALSE(panel.panel()) << "no screen: no window";
}

TEST_F(ShelfControllerTest, TheShelfSlidesOutFromWhereItPutItsWindowWhateverTheWindowManagerSaidMeanwhile)
{
    controller->start(true, false);
    ShelfPanelController& panel = controller->shelf();
    ASSERT_TRUE(panel.panel());
    panel.show();
    scheduler->advance(0.5);
    const QRect shown = panel.panel()->geometry();
    ASSERT_EQ(shown, QRect(1164, 228, 288, 288));
    // A window manager taking the window in again reports for a moment the
    // corner of the frame it is building (openbox: 0,0).
    panel.panel()->move(0, 0);
    panel.hide();
    EXPECT_EQ(panel.panel()->geometry(), shown.translated(28, 0)) << "slides out at its edge, not at the corner";
}

TEST_F(ShelfControllerTest, DropsKeepFilesByReferenceTextAsAFileAndRefuseTheUnreadable)
{
    controller->start(true, false);
    QMimeData files;
    files.setUrls({file(QStringLiteral("one.txt")), file(QStringLiteral("two.txt"))});
    EXPECT_TRUE(controller->receive(files));
    ASSERT_EQ(controller->store().items().size(), 2);
    EXPECT_EQ(controller->store().items()[0].name, "one.txt");
    EXPECT_EQ(controller->store().items()[0].path, desk.filePath(QStringLiteral("one.txt")));

    QMimeData text;
    text.setText(QStringLiteral("A snippet"));
    EXPECT_TRUE(controller->receive(text));
    ASSERT_EQ(controller->store().items().size(), 3);
    EXPECT_TRUE(controller->store().items()[0].kept);

    QMimeData colour;
    colour.setData(QStringLiteral("application/x-color"), QByteArray(8, '\0'));
    EXPECT_FALSE(controller->receive(colour));
    EXPECT_EQ(controller->store().items().size(), 3);
}

TEST_F(ShelfControllerTest, PromisedFilesCountDownToOneSettleAndTheLimitSettles)
{
    controller->start(false, false);
    // A drag raised the shelf and ended elsewhere while three promised files come.
    auto promise = std::make_shared<Platform::MemoryPromiseReceiver>(
        QStringList{QStringLiteral("public.jpeg"), QStringLiteral("public.png"), QStringLiteral("public.tiff")});
    QMimeData drop;
    drop.setData(QStringLiteral("XdndDirectSave0"), QByteArray("a.jpg"));
    EXPECT_TRUE(controller->receive(drop, {promise}));
    EXPECT_EQ(controller->receiving(), 3);
    controller->watcher().raisedByDrag = true;
    ASSERT_TRUE(promise->fail(QStringLiteral("no")));
    ASSERT_TRUE(promise->fail(QStringLiteral("no")));
    scheduler->flush();
    EXPECT_EQ(controller->receiving(), 1);
    EXPECT_TRUE(controller->watcher().raisedByDrag);
    ASSERT_TRUE(promise->fulfil(QStringLiteral("c.tiff"), QByteArray("x")));
    scheduler->flush();
    EXPECT_EQ(controller->receiving(), 0);
    EXPECT_FALSE(controller->watcher().raisedByDrag) << "the settle ran once the last one came";
    EXPECT_EQ(controller->store().items().size(), 1);

    auto silent = std::make_shared<Platform::MemoryPromiseReceiver>(QStringList());
    EXPECT_TRUE(controller->receive(drop, {silent}));
    EXPECT_EQ(controller->receiving(), 1);
    scheduler->advance(ShelfController::receiptLimit + 0.1);
    EXPECT_EQ(controller->receiving(), 0);
}

// A promised file that cannot be kept (the sender could not write it into
// the shelf's folder, or no folder could be made for it) is passed over, and
// the program's log says why in the disk's own words.
TEST_F(ShelfControllerTest, APromisedFileThatCannotBeKeptSaysWhy)
{
    controller->start(false, false);
    QMimeData drop;
    drop.setData(QStringLiteral("XdndDirectSave0"), QByteArray("photo.png"));
    const QString full = QStringLiteral("The file could not be written: There isn't enough space on the disk for that.");
    const struct {
        const char* name;
        bool keptFolderBlocked;
        QString reason;
    } cases[] = {
        {"the sender could not write it", false, full},
        {"no folder could be made for it", true, QStringLiteral("A folder on the way isn't there any more.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kept = QDir(shelf.path()).filePath(QStringLiteral("Kept"));
        QDir(kept).removeRecursively();
        QFile::remove(kept);
        if (c.keptFolderBlocked) {
            ASSERT_TRUE(TestFiles::write(kept, "in the way"));
        }
        auto promise = std::make_shared<Platform::MemoryPromiseReceiver>(QStringList{QStringLiteral("public.png")});
        const ShelfWarnings warnings;
        controller->receive(drop, {promise});
        if (promise->asked()) {
            ASSERT_TRUE(promise->fail(full));
        }
        scheduler->flush();
        EXPECT_TRUE(controller->store().items().isEmpty());
        ASSERT_EQ(shelfWarnings.size(), 1) << shelfWarnings.join(u'\n').toStdString();
        EXPECT_TRUE(shelfWarnings.first().endsWith(c.reason)) << shelfWarnings.first().toStdString();
    }
}

TEST_F(ShelfControllerTest, MenusAndPreviewList)
{
    controller->start(true, false);
    controller->store().addFiles({file(QStringLiteral("a")), file(QStringLiteral("b")), file(QStringLiteral("c"))});
    QFile::remove(desk.filePath(QStringLiteral("c")));
    ShelfLooks::lookAgain(controller->store());
    const QList<ShelfItem> items = controller->store().items();
    ASSERT_EQ(items.size(), 3);
    const QUuid a = items[0].id, b = items[1].id, c = items[2].id;
    ASSERT_FALSE(items[2].present()) << "gone, or still being looked for";

    EXPECT_EQ(controller->previewURLs().size(), 2) << "nothing picked: every present item";
    controller->state().setSelection({{c}, c, std::nullopt});
    EXPECT_TRUE(controller->previewURLs().isEmpty()) << "only a missing one picked";

    controller->state().setSelection({{a, b}, a, std::nullopt});
    std::unique_ptr<QMenu> menu(controller->itemMenu(c));
    ASSERT_TRUE(menu);
    EXPECT_EQ(controller->state().selection().ids, QSet<QUuid>{c});
    const QList<QAction*> actions = menu->actions();
    EXPECT_EQ(actions[0]->text(), "Preview");
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), "Show in Folder");
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_EQ(actions[3]->text(), "Remove from Shelf");

    controller->state().setSelection({{a, b, c}, a, std::nullopt});
    menu.reset(controller->itemMenu(b));
    EXPECT_EQ(menu->actions()[3]->text(), "Remove 3 from Shelf");
    menu->actions()[1]->trigger();
    EXPECT_EQ(revealed, QList<QUrl>{QUrl::fromLocalFile(desk.filePath(QStringLiteral("b")))});

    std::unique_ptr<QMenu> status(controller->statusMenu());
    EXPECT_EQ(status->actions()[0]->text(), "Hide Shelf");
    EXPECT_FALSE(status->actions()[0]->shortcut().isEmpty());
    EXPECT_TRUE(status->actions()[1]->isEnabled());
    controller->store().clear();
    controller->hideShelf();
    status.reset(controller->statusMenu());
    EXPECT_EQ(status->actions()[0]->text(), "Show Shelf");
    EXPECT_FALSE(status->actions()[1]->isEnabled());
    EXPECT_TRUE(controller->store().items().isEmpty());
}

TEST_F(ShelfControllerTest, RemovingAKeptSnippetPutsItsFileInTheBinAndUsersFilesStay)
{
    controller->start(true, false);
    const std::optional<ShelfItem> snippet = controller->store().addText(QStringLiteral("A snippet"));
    ASSERT_TRUE(snippet);
    controller->store().addFiles({file(QStringLiteral("mine.txt"))});
    controller->state().changeSelection([&](ShelfSelection& s) { s.selectAll({snippet->id}); });
    EXPECT_TRUE(controller->key(Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_EQ(binned, QStringList{QStringLiteral("A snippet.txt")});
    EXPECT_TRUE(QFile::exists(bin.filePath(QStringLiteral("A snippet.txt"))));
    controller->store().clear();
    EXPECT_TRUE(QFile::exists(desk.filePath(QStringLiteral("mine.txt"))));
    EXPECT_EQ(binned.size(), 1);
}

TEST_F(ShelfControllerTest, ACancelledDragOutRemovesNothingAndCtrlAAnchorsTheFirst)
{
    auto settings = std::make_unique<MemoryStore>();
    settings->values = {{"removeAfterDrag", true}};
    make(std::move(settings));
    controller->start(true, false);
    controller->store().addFiles({file(QStringLiteral("x")), file(QStringLiteral("y"))});
    QFile::remove(desk.filePath(QStringLiteral("x")));
    ShelfLooks::lookAgain(controller->store());
    const QList<ShelfItem> items = controller->store().items();
    controller->shelf().actions.handle.dragEnded({items[1].id}, {});
    EXPECT_EQ(controller->store().items().size(), 2);
    EXPECT_TRUE(controller->key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(controller->state().selection().anchor, items[0].id);
    EXPECT_EQ(controller->payloads(std::nullopt).size(), 1) << "a missing item is never dragged";
    EXPECT_FALSE(controller->key(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(controller->key(Qt::Key_Space, Qt::ControlModifier));
}

TEST_F(ShelfControllerTest, WhatADragOfItemsCarries)
{
    controller->start(true, false);
    const std::optional<ShelfItem> link = controller->store().addLink(QUrl(QStringLiteral("https://example.com/a")));
    const std::optional<ShelfItem> words = controller->store().addText(QStringLiteral("Carry me"));
    controller->store().addFiles({file(QStringLiteral("plain.bin"))});
    ASSERT_TRUE(link && words);
    const QList<DragPayload> all = controller->payloads(std::nullopt);
    ASSERT_EQ(all.size(), 3) << "nothing picked: everything present, in shelf order";
    EXPECT_TRUE(all[0].text.isEmpty()) << "a user's file carries only its file";
    EXPECT_FALSE(all[0].address);
    EXPECT_EQ(all[1].text, "Carry me");
    EXPECT_FALSE(all[1].address);
    EXPECT_EQ(all[2].address, QUrl(QStringLiteral("https://example.com/a")));
    EXPECT_EQ(all[2].text, "https://example.com/a");
    for (const DragPayload& payload : all)
        EXPECT_FALSE(payload.image.isNull()) << "every item has a picture to drag";
    EXPECT_EQ(controller->payloads(link->id).size(), 1) << "a press on an unpicked item drags it alone";
}

TEST_F(ShelfControllerTest, TheSettingsWindowIsMadeOnce)
{
    controller->start(false, false);
    controller->showSettings();
    QWidget* first = controller->settingsWindow();
    ASSERT_TRUE(first);
    controller->showSettings();
    EXPECT_EQ(controller->settingsWindow(), first);
    EXPECT_EQ(first->windowTitle(), "Holdra");
    first->close();
    EXPECT_TRUE(settingsStore->values.contains(QStringLiteral("Holdra.MainWindow")));
}

TEST(ShelfView, EverySymbolItDrawsExists)
{
    const QStringList names = ShelfView::symbols();
    EXPECT_EQ(names.size(), 20);
    for (const QString& name : names)
        EXPECT_TRUE(Platform::SymbolTable::shared().contains(name)) << name.toStdString();
}

// A quick drag: its last move, or its source's answer with what it carries,
// comes within the look interval of the last look, and then nothing more
// (the pointer rests at the top centre). The look held back is taken once
// the interval is over, and the shelf comes; a drag of something else, or a
// press with no drag, brings nothing and looks no more.
TEST_F(ShelfControllerTest, ALookTheIntervalHeldBackIsTakenOnceItIsOver)
{
    controller->start(false, false);
    mouse->send(Platform::MouseMonitor::Event::leftDown);
    mouse->send(Platform::MouseMonitor::Event::leftDragged);  // looks: nothing dragged yet
    scheduler->advance(0.01);
    pasteboard->setFileURLs({file(QStringLiteral("a.txt"))});
    mouse->send(Platform::MouseMonitor::Event::leftDragged);  // within the interval: held back
    EXPECT_FALSE(controller->isShowing());
    scheduler->advance(DragWatcher::lookInterval);
    EXPECT_TRUE(controller->isShowing()) << "the look held back was never taken";
    mouse->send(Platform::MouseMonitor::Event::leftUp);
    scheduler->advance(1);
    EXPECT_FALSE(controller->isShowing());

    // A press that drags nothing: one look, and no more while it rests.
    mouse->send(Platform::MouseMonitor::Event::leftDown);
    mouse->send(Platform::MouseMonitor::Event::leftDragged);
    scheduler->advance(0.01);
    mouse->send(Platform::MouseMonitor::Event::leftDragged);
    EXPECT_EQ(scheduler->pending(), 1) << "no look was held back";
    scheduler->advance(DragWatcher::lookInterval);
    EXPECT_EQ(scheduler->pending(), 0) << "it goes on looking while nothing moves";
    EXPECT_FALSE(controller->isShowing());
    mouse->send(Platform::MouseMonitor::Event::leftUp);
}
