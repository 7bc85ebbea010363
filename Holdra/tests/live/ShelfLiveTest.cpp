// The shelf on a real X11 desktop (Xvfb with openbox): another program drags a
// file, the shelf slides in at the right edge, the file is dropped on it (a
// picture Chromium hands over is kept), Ctrl+Alt+Super+I hides and shows it,
// and a drag that ends elsewhere takes the empty shelf away again. Items on the shelf are picked by a click, dragged
// out to another program and previewed by a double click. The pointer and keys
// move through XTEST.
#include "Holdra/tests/live/ShelfLiveFixture.h"

namespace {

// Two clicks where the pointer is, sent to the X server in one write: the
// server stamps all four events at once, so they are a double click however
// busy the machine is, and it has read them all when this returns.
void doubleClick(XTestInput& input)
{
    for (int i = 0; i < 2; ++i)
        for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
            xcb_test_fake_input(input.connection(), type, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    input.roundTrip();
}

// Marks the moments another program answers this program's drag that it
// takes the drop (each XdndStatus that accepts marks the next moment not yet
// marked). Input the test sends after the mark comes to Qt after the answer.
class DropAccepted : public ClientMessageWatch {
public:
    explicit DropAccepted(std::vector<std::shared_ptr<Moment>> moments)
        : m_moments(std::move(moments)),
          m_status(Platform::X11::internAtom(Platform::X11::qtConnection(), "XdndStatus"))
    {
    }

protected:
    void heard(const xcb_client_message_event_t& message) override
    {
        if (message.type != m_status || (message.data.data32[1] & 1u) == 0)
            return;
        for (const std::shared_ptr<Moment>& moment : m_moments)
            if (!moment->marked()) {
                moment->mark();
                break;
            }
    }

private:
    std::vector<std::shared_ptr<Moment>> m_moments;
    xcb_atom_t m_status;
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

    ShelfPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(dragUntilPanelIn({200, 200}, {400, 300}, "the drag", panel));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The window manager places the panel in its own time after the slide's last step.
    waitFor([&] { return panel->geometry().right() == screen.right() - 12 + 24; });
    EXPECT_EQ(panel->geometry().right(), screen.right() - 12 + 24) << "at the right edge";

    const QPoint target = panel->geometry().center();
    ASSERT_TRUE(pointer.glide({400, 300}, target, 16)) << "a step of the drag was never handled";
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the shelf takes the drop";
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; })) << "the drop was not kept";
    EXPECT_EQ(controller->store().items().first().path, path);
    // The picture once the item shows and the panel has stopped moving,
    // drawn now: the grab goes through Qt's connection after the drawing.
    ShelfView* view = panel->findChild<ShelfView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->itemViews().size() == 1 && settled(panel); })) << "the dropped file never showed";
    ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
    panel->repaint();
    EXPECT_TRUE(TestSupport::saveScreenPicture(QStringLiteral(KESP_HOLDRA_PICTURES "/shelf-live.png"), panel->geometry()));
    // The drag's end is settled on the shelf's timer: once that has run, the
    // shelf that took a drop is still there.
    ASSERT_TRUE(waitFor([&] { return timers->ran(ShelfController::settleDelay) >= 1; }))
        << "the drag's end was never settled";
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
    // Qt hides the window at once; the X server takes it away when it reads
    // Qt's request, and till then a press there would still land on the shelf.
    ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
    ASSERT_NO_FATAL_FAILURE(dragUntilShelfShows({200, 200}, {400, 300}, "the second drag"));
    ASSERT_TRUE(pointer.glide({400, 300}, {600, 600}, 8)) << "a step of the second drag was never handled";
    pointer.release();
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(waitFor([&] { return !controller->isShowing(); }, 30000)) << "the empty shelf stayed";
    EXPECT_GE(since.elapsed(), 350) << "it goes 0.4 s after the button comes up";
    EXPECT_EQ(timers->ran(ShelfController::settleDelay), 2) << "it goes when the second drag's end is settled";
    EXPECT_TRUE(waitFor([&] { return !panel->isVisible(); }, 30000));
}

// A quick drag: pressed in its program, carried to the top centre in three
// moves with no pause, and held still there. The shelf looks at the drag at
// most once in 0.05 s, so the moves that come after a look, and the
// source's answers with what the drag carries, are held back; the look they
// held back is taken when the interval is over, and the shelf comes every
// time, from a Qt program and from one that moves its drag as GTK does.
TEST_F(ShelfLive, AQuickDragHeldStillAtTheTopCentreBringsTheShelfEveryTime)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    const QString path = dir.filePath(QStringLiteral("Notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("notes") == 5);
    file.close();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint top(screen.center().x(), screen.top() + 4);
    struct Case {
        const char* name;
        std::function<bool()> start;
    };
    const Case cases[] = {
        {"a Qt program", [&] { return source.startDragSource({path}); }},
        {"a program that moves its drag as GTK does",
         [&] {
             return source.startDirectSaveSource("Notes.txt", QStringLiteral("S"), path,
                                                 {QStringLiteral("uri"), QStringLiteral("paced")});
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        source.stop();
        ASSERT_TRUE(each.start());
        for (int drag = 1; drag <= 10; ++drag) {
            SCOPED_TRACE(drag);
            const QPoint from(200, 200);
            ASSERT_NO_FATAL_FAILURE(pressAndStepAside(from));
            pointer.moveTo(from + QPoint(40, -40));
            pointer.moveTo((from + top) / 2);
            pointer.moveTo(top);
            ASSERT_TRUE(waitFor([&] { return controller->isShowing(); }))
                << "a quick drag held still did not raise the shelf (drag pasteboard changes: " << pressCount
                << " at the press, " << controller->monitor().look().changeCount << " now)";
            pointer.release();
            ASSERT_TRUE(waitFor([&] { return !controller->isShowing(); })) << "the empty shelf stayed";
            ASSERT_TRUE(waitFor([&] { return !controller->shelf().panel() || !controller->shelf().panel()->isVisible(); }));
            ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
        }
    }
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

    ShelfPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(dragUntilPanelIn({200, 200}, {400, 300}, "the drag", panel));
    ASSERT_TRUE(pointer.glide({400, 300}, panel->geometry().center(), 16)) << "a step of the drag was never handled";
    ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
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

// Chromium drags a picture of a page as a file it promises, owning the drag's
// selection through a window apart, and answers "F": it hands the picture's
// bytes over rather than save it, and the bytes are kept on the shelf as
// the picture. A source that failed ("E": it has told the user itself) is
// asked for nothing more, and nothing is kept.
TEST_F(ShelfLive, APictureHandedOverAsChromiumDoesIsKeptAndNothingOfASourceThatFailed)
{
    const QString picture = dir.filePath(QStringLiteral("drawn.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 220));
    ASSERT_TRUE(image.save(picture));
    struct Case {
        const char* what;
        QString answer;
        bool kept;
    };
    for (const Case& each : {Case{"hands the bytes over", QStringLiteral("F"), true},
                             Case{"failed", QStringLiteral("E"), false}}) {
        SCOPED_TRACE(each.what);
        ASSERT_NO_FATAL_FAILURE(startShelf());
        ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
        source.stop();
        ASSERT_TRUE(source.startDirectSaveSource("harbour.png", each.answer, picture, {QStringLiteral("apart")}));
        // The shelf's folder is the same for both: what the first kept is listed again.
        const qsizetype before = controller->store().items().size();

        ShelfPanel* panel = nullptr;
        ASSERT_NO_FATAL_FAILURE(dragUntilPanelIn({200, 200}, {400, 300}, "the drag", panel));
        ASSERT_TRUE(pointer.glide({400, 300}, panel->geometry().center(), 16)) << "a step of the drag was never handled";
        ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
        pointer.release();
        ASSERT_TRUE(waitFor([&] { return source.output().contains("finished"); })) << source.output().toStdString();
        // The receipt has ended, one way or the other.
        ASSERT_TRUE(waitFor([&] { return controller->receiving() == 0; }));
        if (each.kept) {
            ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == before + 1; }))
                << "the picture was not kept";
            const ShelfItem item = controller->store().items().first();
            EXPECT_TRUE(item.kept);
            EXPECT_EQ(QFileInfo(item.path).fileName().toStdString(), "harbour.png");
            QFile kept(item.path);
            QFile original(picture);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            EXPECT_TRUE(kept.readAll() == original.readAll()) << "what was kept is not the picture handed over";
            EXPECT_TRUE(source.output().contains("finished 1")) << source.output().toStdString();
        } else {
            EXPECT_TRUE(source.output().contains("finished 0")) << source.output().toStdString();
            ASSERT_TRUE(TestSupport::waitForXEvents());
            EXPECT_EQ(controller->store().items().size(), before) << "something was kept";
        }
        pointer.release();
        pointer.roundTrip();
    }
}

// A busy program may answer the watch's question for what its drag offers
// only after the drop: the drag told the shelf's window itself, as it came
// over it, that it promises a file, and that is enough to ask for the file.
TEST_F(ShelfLive, APromisedFileIsKeptWhenItsSourceTellsItsTypesOnlyAfterTheDrop)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    const QString text = dir.filePath(QStringLiteral("errands.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Buy bread, ropes and a lantern.\n");
    }
    ASSERT_TRUE(source.startDirectSaveSource("Errands.txt", QStringLiteral("S"), text, {QStringLiteral("late")}));
    // The shelf is out already, brought by the user.
    controller->toggleShelf();
    ShelfPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitUntilPanelIn(panel));

    pointer.moveTo({200, 200});
    ASSERT_TRUE(waitFor([&] { return pointerAt({200, 200}); })) << "the pointer never came to the drag's start";
    pointer.press();
    ASSERT_TRUE(pointer.glide({200, 200}, panel->geometry().center(), 16)) << "a step of the drag was never handled";
    ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return source.output().contains("finished"); })) << source.output().toStdString();
    EXPECT_TRUE(source.output().contains("asked ")) << "the file was never asked for: " << source.output().toStdString();
    EXPECT_TRUE(source.output().contains("finished 1")) << source.output().toStdString();
    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 1; })) << "the promised file was not kept";
    const ShelfItem item = controller->store().items().first();
    EXPECT_EQ(QFileInfo(item.path).fileName(), QStringLiteral("Errands.txt"));
    QFile kept(item.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("Buy bread, ropes and a lantern.\n"));
}

// A real program that promises files: xarchiver offers direct save for a
// file dragged out of an archive, extracts it when the drop asks, and writes
// it under its own name into the folder it is given.
TEST_F(ShelfLive, AFileDraggedOutOfAnArchiveInXarchiverIsKept)
{
    TestSupport::ArchiveWindow xarchiver;
    std::optional<QPoint> row;
    ASSERT_NO_FATAL_FAILURE(openArchive(xarchiver, "xarchiver", row));
    ASSERT_NO_FATAL_FAILURE(dropFromArchive(*row, "the drag out of xarchiver"));
}

TEST_F(ShelfLive, AFileDraggedOutOfAZipInXarchiverIsKept)
{
    TestSupport::ArchiveWindow xarchiver;
    std::optional<QPoint> row;
    ASSERT_NO_FATAL_FAILURE(openArchive(xarchiver, "xarchiver", row, QStringLiteral("Photos.zip")));
    ASSERT_NO_FATAL_FAILURE(dropFromArchive(*row, "the drag out of xarchiver"));
}

// file-roller (GNOME's archive manager) proposes the file's own name, and
// extracts the file there before it says it saved it.
TEST_F(ShelfLive, AFileDraggedOutOfAnArchiveInFileRollerIsKept)
{
    TestSupport::ArchiveWindow roller;
    std::optional<QPoint> row;
    ASSERT_NO_FATAL_FAILURE(openArchive(roller, "file-roller", row));
    ASSERT_NO_FATAL_FAILURE(dropFromArchive(*row, "the drag out of file-roller"));
}

// From a zip, file-roller extracts through 7-Zip, which sets the file's
// modification time alone once it has closed it.
TEST_F(ShelfLive, AFileDraggedOutOfAZipInFileRollerIsKept)
{
    TestSupport::ArchiveWindow roller;
    std::optional<QPoint> row;
    ASSERT_NO_FATAL_FAILURE(openArchive(roller, "file-roller", row, QStringLiteral("Photos.zip")));
    ASSERT_NO_FATAL_FAILURE(dropFromArchive(*row, "the drag out of file-roller"));
}

// Two members picked together in file-roller and dropped on the shelf
// already out: both come out of the archive into one kept folder, and the
// shelf lists both.
TEST_F(ShelfLive, TwoMembersDraggedTogetherOutOfFileRollerAreBothKept)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 90, 40));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    const QByteArray times = "Ferry at 9:10 and 17:45\n";
    const QString archive = dir.filePath(QStringLiteral("Two.zip"));
    ASSERT_TRUE(TestSupport::writeZip(
        archive, {{QStringLiteral("Harbour.png"), png}, {QStringLiteral("Ferry times.txt"), times}}));
    TestSupport::ArchiveWindow roller;
    ASSERT_TRUE(roller.open(QStringLiteral("file-roller"), archive)) << roller.why().toStdString();
    const std::optional<QPoint> row = roller.firstRow();
    ASSERT_TRUE(row) << "file-roller never listed the archive";
    ASSERT_TRUE(roller.pickFirstTwo(pointer, *row)) << "file-roller never showed both members picked";
    ASSERT_NO_FATAL_FAILURE(dragRowOntoShelf(*row));

    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 2; }))
        << "kept " << controller->store().items().size() << " of the two members";
    QStringList names;
    for (const ShelfItem& item : controller->store().items()) {
        EXPECT_TRUE(item.kept);
        names << QFileInfo(item.path).fileName();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ferry times.txt"), QStringLiteral("Harbour.png")}));
    for (const ShelfItem& item : controller->store().items()) {
        if (item.path.endsWith(QStringLiteral(".png"))) {
            EXPECT_EQ(QImage(item.path).size(), QSize(64, 48));
        } else {
            QFile kept(item.path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), times);
        }
    }
}

// engrampa extracts the members dragged out of a .tar.xz by running tar into
// the shelf's folder once the drop is over: picked together with a long
// member between them in the archive, the second comes seconds after the
// first, while tar decodes its way past that one. Both are kept and listed.
TEST_F(ShelfLive, TwoMembersWithALongOneBetweenThemOutOfATarXzInEngrampaAreBothKept)
{
    ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    const QByteArray picture = "picture of the harbour\n";
    const QByteArray times = "Ferry at 9:10 and 17:45\n";
    const QString archive = dir.filePath(QStringLiteral("Crossing.tar.xz"));
    // In the archive: the picture, 120 MB of log, the times; listed by name, the first two rows are the two picked.
    ASSERT_TRUE(TestSupport::writeTarXz(archive, {{QStringLiteral("Harbour.txt"), picture},
                                                  {QStringLiteral("Logbook.txt"), {}, qint64(120) << 20},
                                                  {QStringLiteral("Ferry times.txt"), times}}));
    TestSupport::ArchiveWindow engrampa;
    ASSERT_TRUE(engrampa.open(QStringLiteral("engrampa"), archive)) << engrampa.why().toStdString();
    const std::optional<QPoint> row = engrampa.firstRow();
    ASSERT_TRUE(row) << "engrampa never listed the archive";
    ASSERT_TRUE(engrampa.pickFirstTwo(pointer, *row)) << "engrampa never showed both members picked";
    ASSERT_NO_FATAL_FAILURE(dragRowOntoShelf(*row));

    ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 2; }, 120000))
        << "kept " << controller->store().items().size() << " of the two members";
    QStringList names;
    for (const ShelfItem& item : controller->store().items()) {
        EXPECT_TRUE(item.kept);
        names << QFileInfo(item.path).fileName();
        QFile kept(item.path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), item.path.endsWith(QStringLiteral("times.txt")) ? times : picture);
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ferry times.txt"), QStringLiteral("Harbour.txt")}));
}

// engrampa (MATE's archive manager) says it saved the file before it has:
// it proposes "xds.txt" whatever the file, and extracts the file under its
// own name into the folder only once the drop has ended. The drop is let go
// and the file waited for; it lands on the shelf, not unlisted in its folder.
TEST_F(ShelfLive, AFileDraggedOutOfAnArchiveInEngrampaIsKeptOnceItIsExtracted)
{
    TestSupport::ArchiveWindow engrampa;
    std::optional<QPoint> row;
    ASSERT_NO_FATAL_FAILURE(openArchive(engrampa, "engrampa", row));
    pressTaken = [&] { return TestSupport::ArchiveWindow::picked(*row); };
    ASSERT_NO_FATAL_FAILURE(dropFromArchive(*row, "the drag out of engrampa"));
    EXPECT_TRUE(QDir(QFileInfo(controller->store().items().first().path).path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) == QStringList{"Harbour.png"})
        << "something else was left in the kept folder";
}

// From a zip, engrampa extracts through 7-Zip once the drop has ended.
TEST_F(ShelfLive, AFileDraggedOutOfAZipInEngrampaIsKeptOnceItIsExtracted)
{
    TestSupport::ArchiveWindow engrampa;
    std::optional<QPoint> row;
    ASSERT_NO_FATAL_FAILURE(openArchive(engrampa, "engrampa", row, QStringLiteral("Photos.zip")));
    pressTaken = [&] { return TestSupport::ArchiveWindow::picked(*row); };
    ASSERT_NO_FATAL_FAILURE(dropFromArchive(*row, "the drag out of engrampa"));
}

// A folder dragged out of a zip arrives as a folder, whichever archive
// manager hands it over: file-roller extracts it before it says "S",
// engrampa once the drop is over, xarchiver when asked.
TEST_F(ShelfLive, AFolderDraggedOutOfAZipInFileRollerIsKeptAsAFolder)
{
    ASSERT_NO_FATAL_FAILURE(dropFolderFromZip("file-roller"));
}

TEST_F(ShelfLive, AFolderDraggedOutOfAZipInEngrampaIsKeptAsAFolder)
{
    ASSERT_NO_FATAL_FAILURE(dropFolderFromZip("engrampa"));
}

TEST_F(ShelfLive, AFolderDraggedOutOfAZipInXarchiverIsKeptAsAFolder)
{
    ASSERT_NO_FATAL_FAILURE(dropFolderFromZip("xarchiver"));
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
    ASSERT_TRUE(waitFor([&] { return view->itemViews().size() == 3 && settled(panel); }))
        << "the items never came to rest on the shelf";
    ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never answered";
    const auto centre = [&](const QUuid& id) {
        ItemView* item = view->itemView(id);
        return item->mapToGlobal(QPoint(item->width() / 3, item->height() / 2));
    };
    // The pointer over the item, as the item itself says: Qt has had the move.
    const auto pointAt = [&](const QUuid& id) {
        pointer.moveTo(centre(id));
        return waitFor([&] { return view->itemView(id)->hovering(); });
    };
    // A press and a release where the pointer is. A move between two items
    // goes past the double-click distance, so two clicks on two items are
    // never one double click, however close together.
    const auto click = [&] {
        pointer.press();
        pointer.release();
        pointer.roundTrip();
    };
    const auto picked = [&] { return controller->state().selection().ids; };

    // One click picks exactly one; after Ctrl+A, a click on one of three picks just it.
    ASSERT_TRUE(pointAt(ids[1])) << "the second item never had the pointer";
    click();
    EXPECT_TRUE(waitFor([&] { return picked() == QSet<QUuid>{ids[1]}; }, 30000)) << "a click picks one";
    ASSERT_TRUE(controller->key(Qt::Key_A, Qt::ControlModifier));
    ASSERT_EQ(picked().size(), 3);
    ASSERT_TRUE(pointAt(ids[2])) << "the third item never had the pointer";
    click();
    EXPECT_TRUE(waitFor([&] { return picked() == QSet<QUuid>{ids[2]}; }, 30000))
        << "a click on one of three picked items picks just that one";
    ItemHandle* handle = view->itemView(ids[2])->handle();
    ASSERT_TRUE(waitFor([&] { return !handle->busy(); })) << "the click never ended";

    // The picked item dragged onto another program's window: it gets exactly that file.
    const QRect frame(80, 120, 360, 300);
    ASSERT_TRUE(target.startDropTarget(frame));
    const QPoint from = centre(ids[2]);
    const QPoint to = frame.center();
    // The real drag runs its own loop on this thread until the drop, so the
    // hand that carries it moves on another, each step once the drag says
    // the last has come: its loop runs (and holds the pointer), then the
    // other program takes the drop (Qt has its answer), then the hand lets go.
    auto began = std::make_shared<Moment>();
    auto taken = std::make_shared<Moment>();
    auto takenAgain = std::make_shared<Moment>();
    const DropAccepted answer({taken, takenAgain});
    handle->execDrag = [began](QDrag& drag, Qt::DropActions allowed) {
        QTimer::singleShot(0, &drag, [began] { began->mark(); });
        // A drag that never sees its button come up fails the test rather than hang it.
        QTimer::singleShot(30000, &drag, [] { QDrag::cancel(); });
        return drag.exec(allowed, Qt::CopyAction);
    };
    pointer.press();
    pointer.roundTrip();
    ASSERT_TRUE(waitFor([&] { return handle->busy(); })) << "the item never saw the press";
    std::thread hand([from, to, began, taken, takenAgain] {
        XTestInput own;
        // The first step past the drag distance starts the drag, and the hand
        // goes on only once the drag's loop runs. Qt's drag first looks where
        // the pointer is as it begins, and only then at the moves already on
        // their way: a hand that had gone ahead to the other program would be
        // found there first and then on the way to it, so the drag would
        // leave the window it had just entered.
        own.moveTo(from + (to - from) / 40);
        own.roundTrip();
        if (began->wait()) {
            for (int step = 2; step <= 40; ++step)
                own.moveTo(from + (to - from) * step / 40);
            own.roundTrip();
            // The hand lets go once the answer to a move made after the first
            // answer has come, as a person's hand moves on over the window.
            if (taken->wait()) {
                // Outside the 5-pixel square around the point where the drag
                // entered the window: Qt's drag sends no position inside it
                // until an answer it counts has come, and it counts none that
                // comes after it has left the window.
                own.moveTo(to + QPoint(3, 3));
                own.roundTrip();
                takenAgain->wait();
            }
        }
        own.release();
    });
    const bool dropped = waitFor([&] { return target.output().contains("dropped"); });
    hand.join();
    EXPECT_TRUE(began->marked()) << "the item's drag never began";
    EXPECT_TRUE(takenAgain->marked()) << "the other program never took the drag (its first answer "
                                      << (taken->marked() ? "came" : "never came") << ")";
    ASSERT_TRUE(dropped) << "nothing reached the other program: " << target.output().toStdString();
    EXPECT_EQ(target.droppedUris().join(u' ').toStdString(), fileOf(ids[2]).toString(QUrl::FullyEncoded).toStdString())
        << target.output().toStdString();
    EXPECT_TRUE(target.output().contains("dropped 1"));
    ASSERT_TRUE(waitFor([&] { return !handle->busy(); })) << "the drag out never ended";

    // A double click opens the preview of that item.
    ASSERT_FALSE(controller->previewer().isOpen());
    ASSERT_TRUE(pointAt(ids[0])) << "the first item never had the pointer";
    doubleClick(pointer);
    EXPECT_TRUE(waitFor([&] { return controller->previewer().isOpen(); }, 30000)) << "no preview";
    EXPECT_EQ(controller->previewer().urls(), QList<QUrl>{fileOf(ids[0])});
    controller->previewer().close();
}
