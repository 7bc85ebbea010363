/*
 * Works the converter's real widgets with mouse and key events and measures what they show: label
 * widths, wrapped lines, positions and visibility. The list is filled either with real pictures or
 * by showSample, which puts up a ready state without converting anything. Views may be rebuilt
 * after a change of settings or size, so the tests let pending events run before they measure, and
 * look widgets up afresh after an edit. For stopping and quitting, HeldTrash holds the conversions
 * at a known point until the test opens it, which makes the moment of the stop repeatable.
 */
#include "HeldTrash.h"
#include "PhotrelFixture.h"
#include "Settle.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/FileList.h"
#include "Photrel/MainView/FileRow.h"
#include "Photrel/MainView/FormatPane.h"
#include "Photrel/MainView/MainView.h"
#include "Photrel/MainView/RunPanel.h"
#include "Photrel/MainView/SavePane.h"
#include "Photrel/MainView/Sidebar.h"
#include "Photrel/MainView/StatusBar.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Pictures/SampleData.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/DialogPrompts.h"
#include "Photrel/Window/ImagePanel.h"
#include "Photrel/Window/MainWindow.h"
#include "Photrel/Window/ScriptedPrompts.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Rows/FrostSection.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Theme/ThemeStore.h"
#include "ToolKit/Host/ToolHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QListView>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace Photrel;

namespace {

// The converter's own window, opened the way the tool opens it, used with
// the mouse and keyboard.
class WindowUse : public PhotrelFixture {
protected:
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    PhotrelTool tool;

    void SetUp() override
    {
        tool.usePrompts(prompts);
        tool.start(true);
        // Defaults are applied at the start as well, so that no test depends on settings kept from
        // before it.
        tool.model()->apply(ConvertSettings());
    }

    void TearDown() override
    {
        if (tool.model() && !tool.model()->isRunning())
            tool.model()->apply(ConvertSettings());
        tool.stop();
        // The theme belongs to a shared store and not to the tool, so stopping the tool does not
        // undo a test's choice.
        ToolKit::ThemeStore::shared().select(QStringLiteral("coral"), false);
    }

    BatchModel& model() { return *tool.model(); }

    // Takes the size of the content, not of the window, and opens or reuses the tool's window at
    // that size.
    MainWindow* open(QSize content)
    {
        tool.open();
        auto* window = static_cast<MainWindow*>(tool.delegate()->window());
        // The least window height is the least content height plus the bar, so the difference is
        // the bar alone. Asking for leastHeight therefore gives exactly the window's
        // minimumHeight().
        const int bar = window->minimumHeight() - MainWindow::leastHeight;
        window->resize(content.width(), content.height() + bar);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Key events and focus depend on the window being the active one, so being exposed is not
        // enough.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // The result is ignored on purpose: this only gives the content a moment to get its size.
        settleUntil([&] { return window->content()->size().height() > 0; }, 200);
        return window;
    }

    QList<QUrl> photos(int count, int width, int height)
    {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("photo-%1.jpg").arg(i + 1);
            TestPictures::noisyPhoto(path(name), width, height);
            urls.append(url(name));
        }
        return urls;
    }

    // Expects an empty list, since it waits for the total to equal `count`. If it fails, the
    // calling test still goes on.
    void listed(int count, int width = 64, int height = 48)
    {
        model().add(photos(count, width, height));
        ASSERT_TRUE(settleUntil([&] { return model().items().size() == count; }));
    }

    // A batch of `count` names of one small picture, converted in place to
    // JPEG, with every lane of the pool held in the bin, each after its new
    // file was put in place. The number of pictures held.
    int runHeld(const HeldTrash& bin, int count)
    {
        // The size matters later: writtenInPlace() expects 24 by 16 of every result.
        TestPictures::noisyPhoto(path(QStringLiteral("one.png")), 24, 16);
        EXPECT_TRUE(linkedCopies(path(QStringLiteral("one.png")), path(QStringLiteral("many")), count));
        model().add({url(QStringLiteral("many"))});
        // The long limit is for the largest caller, which lists 20000 names.
        EXPECT_TRUE(settleUntil([&] { return model().items().size() == count; }, 180000));
        ConvertSettings settings = model().settings();
        // The sources are PNG, so a converted picture changes its extension. In the folder, .jpg
        // then counts the pictures begun and .png those left alone.
        settings.format = OutputFormat::jpeg;
        settings.destination = Destination::replace;
        model().apply(settings);
        model().convertAll(bin.action());
        // Asks the model's own rule for the width of its pool, so the number fits the machine that
        // runs the test.
        const int lanes = BatchModel::queueWidth(QThread::idealThreadCount());
        // Two views of the same moment: the bin counts the conversions it holds, the items show
        // what the model has taken in. Both must agree before a test may rely on either.
        EXPECT_TRUE(settleUntil([&] {
            return bin.held() == lanes
                   && std::count_if(model().items().begin(), model().items().end(), [](const FileItem& item) {
                          return item.state == FileItem::State::working;
                      }) == lanes;
        }));
        return lanes;
    }

    // The pictures written in place: each whole, none half-written.
    QStringList writtenInPlace() const
    {
        // The second pattern, together with Hidden, lets a leftover dot file into the list, where
        // the loop below fails on it and the returned count comes out too high.
        const QStringList names = QDir(path(QStringLiteral("many")))
                                      .entryList({QStringLiteral("*.jpg"), QStringLiteral(".*")},
                                                 QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(name.startsWith(u'.'));
            const auto picture = TestPictures::load(QDir(path(QStringLiteral("many"))).filePath(name));
            EXPECT_EQ(picture.width(), 24);
            EXPECT_EQ(picture.height(), 16);
        }
        return names;
    }

    // A click where a person would click: through the window, at the centre
    // of the widget, landing on whatever is drawn there.
    static void clickThroughWindow(QWidget* target)
    {
        QWidget* window = target->window();
        const QPoint centre = target->mapTo(window, target->rect().center());
        // childAt() gives the innermost widget, which may be a label inside the target, so
        // descendants count as a hit. Null, when nothing is there, fails the check.
        QWidget* hit = window->childAt(centre);
        EXPECT_TRUE(hit == target || target->isAncestorOf(hit))
            << "something else lies over the control: " << (hit ? hit->metaObject()->className() : "nothing");
        // Sent to the native window and not to the widget, so Qt finds the receiver by position.
        // Sent straight to the target, the click would arrive even if something covered it.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    }
};

// The rows, top and bottom, a widget draws ink on (its own background left
// out), in another widget's coordinates; empty when it draws none.
std::optional<std::pair<int, int>> inkRows(QWidget* widget, QWidget* in)
{
    // The image starts transparent and the flags leave out the widget's own background, so a pixel
    // with alpha above 0 was really drawn.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                const int at = widget->mapTo(in, QPoint(0, y)).y();
                // The first row with ink sets both ends and later ones move the second: ink on
                // rows 4 to 15 gives (4, 15). One pixel settles a row, hence the break.
                rows = rows ? std::make_pair(rows->first, at) : std::make_pair(at, at);
                break;
            }
    return rows;
}

// Whether the whole widget can be seen: its full size, inside what its
// scroll area shows after scrolling it into view.
void expectWhollyVisible(QWidget* widget, QScrollArea* scroll)
{
    scroll->ensureWidgetVisible(widget, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->isVisible());
    // Compared for equality: a widget that was squeezed fails, and so does one that was stretched.
    EXPECT_EQ(widget->size(), widget->sizeHint());
    // The visible region lacks what the parents clip off, so this catches an edge cut away even
    // when the widget's own geometry is right.
    EXPECT_EQ(widget->visibleRegion().boundingRect(), widget->rect());
    const QRect inViewport(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport));
}

// Lets every queued showing, layout pass and deletion run, as a window does
// before it is drawn: views rebuilt for a new width or a new setting show
// their new words only then.
void settleLayout()
{
    // One pass can make work for the next: a layout pass may rebuild a view, which posts new
    // layout requests and leaves old widgets to be deleted.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions in the queue here, so they are sent by name.
        // Without this, findChildren() could still return widgets that were already replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

TEST_F(WindowUse, EveryFormatChipCanBeSeenAndChosenAtEverySizeAndTheme)
{
    const struct {
        const char* theme;
        QSize size;
    } table[] = {
        {"coral", QSize(MainWindow::contentWidth, MainWindow::contentHeight)},
        {"coral", QSize(MainWindow::leastWidth, MainWindow::leastHeight)},
        {"midnight", QSize(MainWindow::contentWidth, MainWindow::contentHeight)},
        {"midnight", QSize(MainWindow::leastWidth, MainWindow::leastHeight)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.theme) + " " + std::to_string(row.size.width()) + "x"
                     + std::to_string(row.size.height()));
        ToolKit::ThemeStore::shared().select(QString::fromLatin1(row.theme), false);
        MainWindow* window = open(row.size);
        Sidebar* sidebar = window->content()->sidebar();
        sidebar->setTab(SettingsTab::format);
        auto* scroll = sidebar->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);

        // Each format in turn, chosen with the mouse; the chips are made
        // afresh with each choice, so they are looked up every time.
        const QList<OutputFormat> formats = OutputFormats::writable();
        // The start format is applied once, and after that each click begins from the format
        // chosen by the one before. With formats A, B, C the path is start, A, B, C.
        for (OutputFormat start : {OutputFormat::jpeg, OutputFormat::png}) {
            ConvertSettings settings = model().settings();
            settings.format = start;
            model().apply(settings);
            for (qsizetype i = 0; i < formats.size(); ++i) {
                SCOPED_TRACE(OutputFormats::name(start).toStdString() + " then "
                             + OutputFormats::name(formats[i]).toStdString());
                // Chips replaced by the last choice may still await deletion. They are cleared
                // before the pane is asked for the current ones.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                auto* pane = qobject_cast<FormatPane*>(sidebar->pane());
                ASSERT_NE(pane, nullptr);
                const QList<QWidget*> chips = pane->formatChips();
                ASSERT_EQ(chips.size(), formats.size());
                for (QWidget* chip : chips)
                    expectWhollyVisible(chip, scroll);
                // The loop above leaves the pane scrolled to where the last chip is in view, and
                // chip i must be reachable from that position too.
                clickThroughWindow(chips[i]);
                EXPECT_EQ(model().settings().format, formats[i]);
            }
        }
        // A restart drops the window, so the next theme and size are tried on a newly made one.
        tool.stop();
        tool.start(true);
    }
}

TEST_F(WindowUse, ReturnPressesConvertWhereverTheFocusIs)
{
    listed(2);
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    // The focus in one of the window's fields, as after typing a number.
    Sidebar* sidebar = window->content()->sidebar();
    sidebar->setTab(SettingsTab::format);
    // The focus is put on the tabs, away from the Convert button, so that Return has to find the
    // button by itself.
    sidebar->tabs()->setFocus();
    ASSERT_TRUE(window->isActiveWindow());
    // Delivered to whatever holds the focus, as a real key press would be, and to the window if
    // nothing does.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
    ASSERT_TRUE(model().isRunning()) << "Return did not start the batch";
    ASSERT_TRUE(settleUntil([&] { return !model().isRunning(); }));
    EXPECT_EQ(model().outputs().size(), 2);

    // With nothing pending the button is off, and so is Return.
    ASSERT_FALSE(sidebar->runPanel()->primaryButton()->isEnabled());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(model().isRunning());
    EXPECT_EQ(model().runTotal(), 2);
}

TEST_F(WindowUse, AddImagesTakesFoldersAndFilesTogether)
{
    // SetUp started the tool with scripted prompts. This test needs the real panel, so the prompts
    // are exchanged while the tool is stopped.
    tool.stop();
    tool.usePrompts(std::make_shared<DialogPrompts>());
    tool.start(true);
    const QString holiday = path(QStringLiteral("Holiday"));
    ASSERT_TRUE(QDir().mkpath(holiday));
    TestPictures::noisyPhoto(QDir(holiday).filePath(QStringLiteral("beach.jpg")), 40, 30);
    TestPictures::noisyPhoto(QDir(holiday).filePath(QStringLiteral("hill.png")), 40, 30);
    TestPictures::noisyPhoto(path(QStringLiteral("cat.jpg")), 40, 30);
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));

    tool.delegate()->addImages();
    ImagePanel* panel = nullptr;
    // The panel is looked up again on each try and assigned inside the condition, because it may
    // not exist yet when addImages() returns.
    ASSERT_TRUE(settleUntil([&] { return (panel = window->findChild<ImagePanel*>()) && panel->isVisible(); }, 5000));
    EXPECT_EQ(panel->windowTitle(), u"Choose images, or folders of images, to convert");
    panel->setDirectory(dir.path());
    auto* files = panel->findChild<QFileSystemModel*>();
    auto* list = panel->findChild<QListView*>(QStringLiteral("listView"));
    // Both were looked up among the panel's inner widgets and would be null if its make-up
    // changed, so the test ends here rather than crash below.
    ASSERT_NE(files, nullptr);
    ASSERT_NE(list, nullptr);
    // QFileSystemModel reads a folder in the background. The paths must be known to it and the
    // first row laid out before there is a place to click.
    ASSERT_TRUE(settleUntil([&] {
        return files->index(holiday).isValid() && files->index(path(QStringLiteral("cat.jpg"))).isValid()
            && list->visualRect(list->model()->index(0, 0, list->rootIndex())).isValid();
    }, 10000));

    // The folder and the picture beside it, chosen with the mouse.
    const auto rowOf = [&](const QString& file) {
        // The list may show another model than the file system's own, so an index of one cannot be
        // used in the other. Rows are matched by file path, and an invalid index says that none
        // fits.
        const QModelIndex source = files->index(file);
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
            const QModelIndex each = list->model()->index(r, 0, list->rootIndex());
            if (each.data(QFileSystemModel::FilePathRole).toString() == source.data(QFileSystemModel::FilePathRole).toString())
                return each;
        }
        return QModelIndex();
    };
    const QModelIndex folderRow = rowOf(holiday);
    const QModelIndex catRow = rowOf(path(QStringLiteral("cat.jpg")));
    ASSERT_TRUE(folderRow.isValid());
    ASSERT_TRUE(catRow.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(folderRow).center());
    // Control adds the picture to the selection. A plain click would drop the folder chosen just
    // before.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualRect(catRow).center());
    ASSERT_NE(panel->addButton(), nullptr);
    EXPECT_EQ(panel->addButton()->text(), u"Add");
    ASSERT_TRUE(panel->addButton()->isEnabled());
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);

    // Two pictures from inside the folder and the one beside it: 2 + 1 = 3.
    ASSERT_TRUE(settleUntil([&] { return model().items().size() == 3; }, 10000));
    QStringList names;
    for (const FileItem& item : model().items())
        names.append(QDir(dir.path()).relativeFilePath(item.url.toLocalFile()));
    // The order of arrival is not what is tested. The sort goes by character code, which puts the
    // capital H of "Holiday" before "cat".
    names.sort();
    EXPECT_EQ(names, (QStringList{"Holiday/beach.jpg", "Holiday/hill.png", "cat.jpg"}));
}

TEST_F(WindowUse, StopFinishesTheImagesBeingWrittenAndStartsNoMore)
{
    // There must be more pictures than can have begun by the time Stop is pressed, or the check
    // for fewer than 12 done would fail.
    listed(12, 1600, 1200);
    ConvertSettings settings = model().settings();
    settings.format = OutputFormat::png;
    model().apply(settings);
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    RunPanel* panel = window->content()->sidebar()->runPanel();
    clickThroughWindow(panel->primaryButton());
    ASSERT_TRUE(model().isRunning());
    ASSERT_TRUE(settleUntil([&] {
        return std::any_of(model().items().begin(), model().items().end(),
                           [](const FileItem& item) { return item.state == FileItem::State::working; });
    }));
    // Lets the panel catch up with the running batch before its stop button is located and
    // clicked.
    QCoreApplication::processEvents();
    clickThroughWindow(panel->stopButton());
    ASSERT_TRUE(model().isStopping());
    // What was under way when Stop was pressed.
    QList<QUuid> begun;
    // Kept by id, so each can be found again after the run. Pictures already done at this point
    // are not among them, but are checked as done below.
    for (const FileItem& item : model().items())
        if (item.state == FileItem::State::working)
            begun.append(item.id);
    ASSERT_FALSE(begun.isEmpty());
    ASSERT_TRUE(settleUntil([&] { return !model().isRunning(); }));

    qsizetype done = 0;
    for (const FileItem& item : model().items()) {
        SCOPED_TRACE(item.url.toString().toStdString());
        if (begun.contains(item.id)) {
            // Every image begun is finished: whole and readable.
            ASSERT_EQ(item.state, FileItem::State::done);
        }
        if (item.state == FileItem::State::done) {
            ++done;
            // The output is dereferenced only in this branch, where the picture is done.
            const QString written = item.output->url.toLocalFile();
            EXPECT_EQ(QFileInfo(written).size(), item.output->bytes);
            const auto picture = TestPictures::load(written);
            EXPECT_EQ(picture.width(), 1600);
            EXPECT_EQ(picture.height(), 1200);
        } else {
            // A picture that was not begun goes back to waiting. It must not count as failed.
            EXPECT_EQ(item.state, FileItem::State::waiting);
        }
    }
    EXPECT_LT(done, 12) << "Stop came after every image had begun";
    // Nothing half-written beside the results, and no file of an image that was not begun.
    QStringList written;
    QDirIterator it(path(QStringLiteral("Converted")), QDir::Files | QDir::Hidden);
    while (it.hasNext())
        written.append(QFileInfo(it.next()).fileName());
    // Hidden files are counted as well, so one leftover temporary file would make this larger than
    // the number of pictures done.
    EXPECT_EQ(written.size(), done) << written.join(u' ').toStdString();
    for (const QString& name : written)
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

// Stop must not wait for a report from every picture of a long batch: the
// pictures not begun go back at once, and the window says it is stopping
// until the ones being written are whole.
TEST_F(WindowUse, StopInALongBatchGivesTheRestBackAtOnceAndWaitsOnlyForTheImagesBeingWritten)
{
    const HeldTrash bin(path(QStringLiteral("bin")));
    // Returns with the lanes held and the remaining pictures of the 20000 not begun. Nothing can
    // finish until the bin is opened.
    const int lanes = runHeld(bin, 20000);
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    RunPanel* panel = window->content()->sidebar()->runPanel();
    clickThroughWindow(panel->stopButton());

    // The lanes are still held: what follows was settled by Stop alone.
    EXPECT_EQ(bin.held(), lanes);
    EXPECT_TRUE(model().isRunning());
    EXPECT_TRUE(model().isStopping());
    EXPECT_EQ(panel->progressLabel()->text(), QStringLiteral("Stopping…"));
    // Pictures given back count as finished for the run. With 8 lanes, 20000 - 8 = 19992 are
    // accounted for while the 8 are still held.
    EXPECT_EQ(model().runFinished(), 20000 - lanes) << "the pictures not begun are still waiting to report";
    EXPECT_EQ(std::count_if(model().items().begin(), model().items().end(),
                            [](const FileItem& item) { return item.state == FileItem::State::working; }),
              lanes);

    // From here the held conversions can end, and with them the run. Opening earlier would leave
    // unclear whether Stop or the finished pictures had settled the numbers above.
    bin.open();
    ASSERT_TRUE(settleUntil([&] { return !model().isRunning(); }));
    EXPECT_FALSE(bin.outwaited());
    EXPECT_EQ(model().outputs().size(), lanes);
    // The pictures given back are pending again, so a later Convert would take them up.
    EXPECT_EQ(model().pendingCount(), 20000 - lanes);
    EXPECT_EQ(writtenInPlace().size(), lanes);
}

// Turning the tool off mid-batch returns while the images being written are
// still being finished; they end whole on their own and no other is begun.
// Quitting waits for those images only.
TEST_F(WindowUse, TurningTheToolOffMidBatchWaitsOnlyWhenQuittingAndOnlyForTheImagesBeingWritten)
{
    const int batch = 200;
    const HeldTrash bin(path(QStringLiteral("bin")));
    const int lanes = runHeld(bin, batch);
    open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    tool.stop();
    // The bin is still shut at this point and only this thread opens it, so a stop() that waited
    // for the conversions would show here.
    EXPECT_FALSE(bin.outwaited()) << "turning the tool off waited for the conversions";
    EXPECT_EQ(bin.held(), lanes);
    EXPECT_EQ(tool.model(), nullptr);

    bin.open();
    // The model went with stop(), so the end of the conversions is read from the bin instead.
    ASSERT_TRUE(settleUntil([&] { return bin.passed() == lanes; }));
    EXPECT_EQ(writtenInPlace().size(), lanes);
    // Pictures not begun keep their PNG, while the converted ones have theirs taken out of the
    // folder. With 8 lanes, 200 - 8 = 192 remain.
    EXPECT_EQ(QDir(path(QStringLiteral("many"))).entryList({QStringLiteral("*.png")}, QDir::Files).size(),
              batch - lanes);
}

TEST_F(WindowUse, QuittingMidBatchWaitsOnlyForTheImagesBeingWritten)
{
    const int batch = 200;
    const HeldTrash bin(path(QStringLiteral("bin")));
    const int lanes = runHeld(bin, batch);
    // The held images take three seconds more to finish: when the stop for
    // quitting returns they are all written, and no other was begun.
    bin.openIn(3000);
    // The opening was scheduled beforehand because stop() is expected to block this thread. The
    // flag sits on the shared host and is set just around the call: left on, it would still be set
    // for TearDown's stop() and for later tests.
    ToolKit::ToolHost::shared().isQuitting = true;
    tool.stop();
    ToolKit::ToolHost::shared().isQuitting = false;
    // Checked at once, without settleUntil: the waiting has to happen inside stop(), not here.
    EXPECT_EQ(bin.passed(), lanes) << "quitting did not wait for the images being written";
    EXPECT_FALSE(bin.outwaited());
    EXPECT_EQ(writtenInPlace().size(), lanes);
    EXPECT_EQ(QDir(path(QStringLiteral("many"))).entryList({QStringLiteral("*.png")}, QDir::Files).size(),
              batch - lanes);
}

TEST_F(WindowUse, ANarrowWindowShortensWhatAPictureIsBeforeWhatItBecomes)
{
    ConvertSettings settings = model().settings();
    settings.format = OutputFormat::webp;
    settings.resizeMode = ResizeMode::longest;
    settings.resizePixels = 1920;
    model().apply(settings);
    model().showSample(SampleData::items(0, 0), 0, 0, false);
    const struct {
        QSize size;
        // Whether the source's text has to fit too. At the least size it may be cut, but the test
        // does not demand that it is.
        bool sourceWhole;
    } table[] = {
        {QSize(MainWindow::contentWidth, MainWindow::contentHeight), true},
        {QSize(MainWindow::leastWidth, MainWindow::leastHeight), false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.size.width());
        // The tool is not stopped between the rows, so the second one resizes the window already
        // open.
        MainWindow* window = open(row.size);
        settleUntil([&] { return !window->content()->list()->rows().isEmpty(); }, 1000);
        const QList<FileRow*> rows = window->content()->list()->rows();
        ASSERT_FALSE(rows.isEmpty());
        for (FileRow* each : rows) {
            // Rows without a source label have no such pair of texts to compare.
            if (!each->sourceLabel())
                continue;
            SCOPED_TRACE(each->sourceLabel()->text().toStdString());
            // What it becomes is always whole.
            EXPECT_GE(each->targetLabel()->width(), each->targetLabel()->sizeHint().width());
            if (row.sourceWhole) {
                EXPECT_GE(each->sourceLabel()->width(), each->sourceLabel()->sizeHint().width());
            }
            // Both halves inside the row.
            const QRect target(each->targetLabel()->mapTo(each, QPoint(0, 0)), each->targetLabel()->size());
            EXPECT_TRUE(each->rect().contains(target));
        }
    }
}

TEST_F(WindowUse, ARowsButtonShowsOnlyUnderThePointerAfterItsSize)
{
    // Three converted pictures, then five waiting ones.
    model().showSample(SampleData::items(3, 0), 3, 3, false);
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    FileList* list = window->content()->list();
    ASSERT_TRUE(settleUntil([&] { return list->rows().size() >= 5; }, 1000));
    // A point in the sidebar, so that moving there takes the pointer off the rows.
    const QPoint away = window->content()->sidebar()->mapTo(window, window->content()->sidebar()->rect().center());
    const QList<FileRow*> rows = list->rows();
    const struct {
        int index;
        const char* symbol;
    } table[] = {{0, "magnifyingglass"}, {4, "xmark"}};
    // Row 0 is a converted picture and row 4 a waiting one, and their buttons carry different
    // symbols.
    for (const auto& row : table) {
        FileRow* each = rows.at(row.index);
        SCOPED_TRACE(row.symbol);
        ToolKit::FrostIconButton* button = each->trailingButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->symbol(), QString::fromLatin1(row.symbol));
        QTest::mouseMove(window->windowHandle(), away);
        settleUntil([&] { return !each->hovering(); }, 500);
        EXPECT_FALSE(button->isVisible());
        // Until then the size (or the size change) takes the button's room, up to the row's end.
        settleLayout();
        // QRect::right() is one less than the true edge, hence the + 1. With contents 300 wide
        // from 0, right() is 299, `end` is 290, and a label reaching 289 still passes.
        const int end = each->contentsRect().right() + 1 - 10;
        // The labels beside the button in the same parent are the ones that take over its room
        // while it is hidden.
        for (ToolKit::FrostLabel* label :
             button->parentWidget()->findChildren<ToolKit::FrostLabel*>(QString(), Qt::FindDirectChildrenOnly))
            EXPECT_GE(label->mapTo(each, QPoint(label->width(), 0)).x(), end - 1) << label->text().toStdString();
        QTest::mouseMove(window->windowHandle(), each->mapTo(window, each->rect().center()));
        ASSERT_TRUE(settleUntil([&] { return each->hovering(); }, 1000));
        EXPECT_TRUE(button->isVisible());
        // The pointer is over one row, so the buttons of the others must stay hidden.
        for (FileRow* other : rows) {
            if (other != each && other->trailingButton()) {
                EXPECT_FALSE(other->trailingButton()->isVisible());
            }
        }
        // After the size (or the size change), at the row's far end.
        const int buttonLeft = button->mapTo(each, QPoint(0, 0)).x();
        int sizes = 0;
        for (ToolKit::FrostLabel* label : button->parentWidget()->findChildren<ToolKit::FrostLabel*>()) {
            EXPECT_LE(label->mapTo(each, QPoint(label->width(), 0)).x(), buttonLeft) << label->text().toStdString();
            ++sizes;
        }
        // Makes sure that the loop found a label at all, since with none its checks would pass
        // unseen.
        EXPECT_GE(sizes, 1);
        EXPECT_GT(buttonLeft, each->targetLabel()->mapTo(each, QPoint(each->targetLabel()->width(), 0)).x());
    }
    // The shown remove button takes its picture off the list.
    FileRow* waiting = rows.at(4);
    // Copied before the click, because removing the picture may take the row widget away with it.
    const QUuid id = waiting->item().id;
    // The loop ended with the pointer over this very row, so its button is showing and can be hit.
    clickThroughWindow(waiting->trailingButton());
    // One of the eight samples is gone: 8 - 1 = 7.
    ASSERT_TRUE(settleUntil([&] { return model().items().size() == 7; }, 1000));
    for (const FileItem& item : model().items())
        EXPECT_NE(item.id, id);
}

TEST_F(WindowUse, TheSummaryWrapsOnlyWhereItsRowHasNoRoomForIt)
{
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    StatusBar* bar = window->content()->statusBar();
    ToolKit::FrostLabel* summary = bar->summaryLabel();
    // The first fill does nothing, since the list is already empty. The second puts up a finished
    // run, so the order of the rows matters.
    const struct {
        const char* name;
        std::function<void()> fill;
    } table[] = {
        {"empty", [] {}},
        {"converted", [&] { model().showSample(SampleData::items(8, 0), 8, 8, false); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        row.fill();
        settleLayout();
        // The single line is expected while the summary stands beside the buttons. In the stacked
        // form the check below would test something else.
        ASSERT_FALSE(bar->stacked());
        EXPECT_EQ(summary->shownLines(), QStringList{summary->text()}) << "one line beside the buttons";
    }
}

TEST_F(WindowUse, ASettingsDetailThatWrapsLeavesNoWordAlone)
{
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    Sidebar* sidebar = window->content()->sidebar();
    ToolKit::FrostSegmented* tabs = sidebar->tabs();
    // The rectangles depend on the width, so they are asked for at the current one. Index 2 is the
    // third segment, which brings up the SavePane.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRects(tabs->width())[2].center().toPoint());
    ASSERT_TRUE(settleUntil([&] { return sidebar->findChild<SavePane*>() != nullptr; }, 1000));
    settleLayout();
    ToolKit::FrostToggle* strip = sidebar->findChild<SavePane*>()->privacyToggle();
    ASSERT_NE(strip, nullptr);
    // The words belong to the row around the switch, so the row is reached through the switch's
    // parent. The cast gives null if that parent is another kind of widget.
    auto* row = qobject_cast<ToolKit::FrostRow*>(strip->parentWidget());
    ASSERT_NE(row, nullptr);
    ToolKit::FrostLabel* detail = row->detailLabel();
    ASSERT_NE(detail, nullptr);
    const QStringList lines = detail->shownLines();
    // The lines joined again must equal the text, which shows that wrapping dropped or shortened
    // no word.
    EXPECT_EQ(lines.join(u' '), detail->text());
    // A space in the last line means at least two words there. "are / left out" passes, "are left
    // / out" does not.
    EXPECT_TRUE(lines.size() == 1 || lines.last().contains(u' ')) << lines.join(u'|').toStdString();
}

TEST_F(WindowUse, ThePrivacyDetailKeepsToOneLineBesideItsSwitchEitherWay)
{
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    Sidebar* sidebar = window->content()->sidebar();
    ToolKit::FrostSegmented* tabs = sidebar->tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRects(tabs->width())[2].center().toPoint());
    ASSERT_TRUE(settleUntil([&] { return sidebar->findChild<SavePane*>() != nullptr; }, 1000));
    const struct {
        bool on;
        const char* detail;
    } table[] = {
        {true, "Date, camera and GPS are left out"},
        {false, "Date, camera and GPS are kept"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.detail);
        auto* pane = sidebar->findChild<SavePane*>();
        ASSERT_NE(pane, nullptr);
        // Clicks only if the switch is not yet in the wanted position, since a click on one
        // already right would turn it the wrong way.
        if (pane->privacyToggle()->isOn() != row.on) {
            clickThroughWindow(pane->privacyToggle());
            ASSERT_TRUE(settleUntil([&] { return model().settings().stripMetadata == row.on; }, 1000));
        }
        settleLayout();
        // The change of the setting may have rebuilt the pane, so the pointer from before the
        // click is not used again.
        pane = sidebar->findChild<SavePane*>();
        auto* strip = qobject_cast<ToolKit::FrostRow*>(pane->privacyToggle()->parentWidget());
        ASSERT_NE(strip, nullptr);
        ToolKit::FrostLabel* detail = strip->detailLabel();
        ASSERT_NE(detail, nullptr);
        ASSERT_EQ(detail->text(), QString::fromLatin1(row.detail));
        EXPECT_EQ(detail->shownLines(), QStringList{detail->text()});
    }
}

TEST_F(WindowUse, AProblemsSymbolStandsInTheMiddleOfItsFirstLine)
{
    model().showSample(SampleData::items(8, 0), 8, 8, false);
    MainWindow* window = open(QSize(MainWindow::contentWidth, MainWindow::contentHeight));
    FileList* list = window->content()->list();
    ASSERT_TRUE(settleUntil([&] { return list->rows().size() == 8; }, 1000));
    settleLayout();
    FileRow* failed = nullptr;
    for (FileRow* each : list->rows())
        if (each->item().state == FileItem::State::failed)
            failed = each;
    ASSERT_NE(failed, nullptr);
    ToolKit::FrostLabel* words = failed->detailLabel();
    ASSERT_NE(words, nullptr);
    // Must hold before measuring: with two lines the ink would span both, and its middle would not
    // be that of the first line.
    ASSERT_EQ(words->shownLines().size(), 1);
    const auto symbols = words->parentWidget()->findChildren<ToolKit::FrostSymbol*>();
    ASSERT_EQ(symbols.size(), 1);
    // Both are measured in the coordinates of the same row, otherwise their positions could not be
    // compared.
    const auto text = inkRows(words, failed);
    const auto mark = inkRows(symbols.first(), failed);
    ASSERT_TRUE(text && mark);
    // The middle of the drawn rows and not of the widget, whose margins need not be even. Words on
    // rows 10 to 21 have their middle at 15.5, a symbol on 9 to 20 at 14.5, and the difference of
    // 1 passes.
    const double textMiddle = (text->first + text->second) / 2.0;
    const double markMiddle = (mark->first + mark->second) / 2.0;
    EXPECT_NEAR(markMiddle, textMiddle, 2) << "symbol " << mark->first << "-" << mark->second << ", words "
                                           << text->first << "-" << text->second;
}

TEST_F(WindowUse, APaneAtItsLeastSizeShowsEveryRowsWordsWhole)
{
    // Seven converted, one failed: the longest summary and the widest state parts.
    model().showSample(SampleData::items(8, 0), 8, 8, false);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pane belongs to this pointer until the layout puts it under `host`. release() then gives
    // it up, so that it is not deleted twice.
    std::unique_ptr<QWidget> owned(tool.makeEmbedded());
    ASSERT_NE(owned, nullptr);
    layout->addWidget(owned.release());
    auto* view = host.findChild<MainView*>();
    ASSERT_NE(view, nullptr);
    const struct {
        QSize size;
        bool compact;
    } table[] = {
        {MainView::leastSize(true), true},
        {QSize(950, 700), false},
    };
    // `host` is a local, so the pane is destroyed before TearDown stops the tool whose model it
    // shows.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const auto& row : table) {
        SCOPED_TRACE(row.size.width());
        host.resize(row.size);
        settleUntil([&] { return view->size() == row.size && !view->list()->rows().isEmpty(); }, 1000);
        settleLayout();
        const QList<FileRow*> rows = view->list()->rows();
        ASSERT_FALSE(rows.isEmpty());
        // Lets a first row at y = 0 pass the strict comparison below.
        int previousBottom = -1;
        for (FileRow* each : rows) {
            SCOPED_TRACE(each->item().url.fileName().toStdString());
            EXPECT_EQ(each->compact(), row.compact);
            // Rows follow one another without overlapping, inside the list.
            EXPECT_GT(each->y(), previousBottom);
            // QRect::bottom() is the last row of pixels inside: a row over 0 to 59 gives 59, and
            // the next may start at 60 without a gap.
            previousBottom = each->geometry().bottom();
            EXPECT_LE(each->geometry().right(), view->list()->viewport()->width());
            // Every one-line text but the name and the sizes line's source is whole.
            for (ToolKit::FrostLabel* label : each->findChildren<ToolKit::FrostLabel*>()) {
                // Labels not shown and those allowed several lines have no single width to
                // compare, and the name and the source may be shortened.
                if (!label->isVisible() || label == each->sourceLabel() || label->maximumLines() != 1
                    || label->text() == each->item().url.fileName())
                    continue;
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            // A detail may wrap, so it is judged by height: it needs what its text takes at the
            // width it got.
            if (ToolKit::FrostLabel* detail = each->detailLabel()) {
                EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
            }
        }
        // The list and the settings scroll with the design's bars.
        const QList<QScrollBar*> scrollBars = view->findChildren<QScrollBar*>();
        EXPECT_GE(scrollBars.size(), 2);
        for (QScrollBar* scrollBar : scrollBars)
            EXPECT_TRUE(scrollBar->inherits("ToolKit::FrostScrollBar")) << scrollBar->metaObject()->className();
        // The bar has to show at the least size. At the larger size the list may fit, so either
        // state is accepted.
        EXPECT_TRUE(view->list()->verticalScrollBar()->isVisible() || !row.compact);
        StatusBar* bar = view->statusBar();
        EXPECT_EQ(bar->stacked(), row.compact);
        // Both buttons must keep their full titles, whether the bar is stacked or not.
        for (ToolKit::FrostButton* button : {bar->addButton(), bar->clearButton()})
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->title().toStdString();
        ToolKit::FrostLabel* summary = bar->summaryLabel();
        EXPECT_EQ(summary->shownLines().join(u' '), summary->text());
        EXPECT_TRUE(bar->rect().contains(QRect(summary->mapTo(bar, QPoint(0, 0)), summary->size())));
    }
}

TEST_F(WindowUse, TheEmptyListsDropZoneSaysAllItsWordsInTheWindowAndThePane)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the embedded pane a child of `host`. Pane and window then stand side by
    // side on the same empty model.
    layout->addWidget(tool.makeEmbedded());
    host.resize(MainView::leastSize(true));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    MainWindow* window = open(QSize(MainWindow::leastWidth, MainWindow::leastHeight));
    for (MainView* view : {host.findChild<MainView*>(), window->content()}) {
        ASSERT_NE(view, nullptr);
        SCOPED_TRACE(view->embedded());
        // The plate gets its width when the zone is laid out, so a visible zone alone is not
        // enough for measuring.
        settleUntil([&] { return view->dropZone()->isVisible() && view->dropZone()->plate()->width() > 0; }, 1000);
        ToolKit::FrostDropZone* zone = view->dropZone();
        ToolKit::FrostLabel* detail = zone->detailLabel();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->shownLines().join(u' '), detail->text());
        EXPECT_TRUE(detail->shownLines().join(u' ').endsWith(QStringLiteral("Nothing is uploaded")));
        // Its panel is capped and stands in the middle of the list's well.
        QWidget* plate = zone->plate();
        EXPECT_LE(plate->width(), ToolKit::FrostDropZone::maximumZoneWidth);
        const QRect shown(plate->mapTo(zone, QPoint(0, 0)), plate->size());
        // Whole pixels can put the middle off by one. A plate 300 wide in a zone of 401 starts at
        // 50 and has its centre at 199, while the zone's is at 200.
        EXPECT_LE(std::abs(shown.center().x() - zone->rect().center().x()), 1);
    }
}

TEST_F(WindowUse, TheFormatCardEndsUnderItsHint)
{
    const struct {
        QSize size;
        OutputFormat format;
    } table[] = {
        {QSize(MainWindow::contentWidth, MainWindow::contentHeight), OutputFormat::jpeg},
        {QSize(MainWindow::leastWidth, MainWindow::leastHeight), OutputFormat::jpeg},
        {QSize(MainWindow::leastWidth, MainWindow::leastHeight), OutputFormat::png},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.size.width());
        ConvertSettings settings;
        settings.format = row.format;
        model().apply(settings);
        MainWindow* window = open(row.size);
        Sidebar* sidebar = window->content()->sidebar();
        sidebar->setTab(SettingsTab::format);
        settleLayout();
        ToolKit::FrostHint* hint = sidebar->pane()->findChild<ToolKit::FrostHint*>();
        ASSERT_NE(hint, nullptr);
        ToolKit::FrostSection* section = nullptr;
        // Climbs from the hint to the nearest section around it and stops at the top, with
        // `section` still null, if there is none.
        for (QWidget* up = hint->parentWidget(); up && !section; up = up->parentWidget())
            section = qobject_cast<ToolKit::FrostSection*>(up);
        ASSERT_NE(section, nullptr);
        ToolKit::FrostCard* card = section->card();
        // As much room under the hint as above the first row: no empty band.
        const QWidget* first = section->contentLayout()->itemAt(0)->widget();
        ASSERT_NE(first, nullptr);
        const int above = first->mapTo(card, QPoint(0, 0)).y();
        // The hint's height is mapped as a point, which gives its lower edge in the card. In a
        // card 300 high with that edge at 288, 12 remain below, to match a first row starting at
        // 12.
        const int below = card->height() - hint->mapTo(card, QPoint(0, hint->height())).y();
        EXPECT_EQ(below, above);
    }
}

TEST_F(WindowUse, NumberFieldsHaveRoomForTheirNumbers)
{
    ConvertSettings settings;
    // The custom crop and the exact size bring two number fields each, which makes the four that
    // the test expects.
    settings.crop = CropShape::custom;
    settings.cropWidth = 4;
    settings.cropHeight = 5;
    settings.resizeMode = ResizeMode::exact;
    model().apply(settings);
    MainWindow* window = open(QSize(MainWindow::leastWidth, MainWindow::leastHeight));
    Sidebar* sidebar = window->content()->sidebar();
    sidebar->setTab(SettingsTab::size);
    settleLayout();
    // A function and not a stored list, since the fields found before an edit may be gone after
    // it.
    const auto fields = [&] { return sidebar->pane()->findChildren<ToolKit::FrostNumberField*>(); };
    ASSERT_EQ(fields().size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The largest number each takes, typed as a person types it; the
        // pane may be rebuilt after an edit, so the field is found afresh.
        ToolKit::FrostNumberField* field = fields().at(i);
        const QString largest = QString::number(field->upper());
        SCOPED_TRACE(largest.toStdString());
        QLineEdit* edit = field->lineEdit();
        edit->setFocus();
        // Selects the number already there, so that the typed one replaces it and is not added to
        // it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, largest);
        // Return ends the edit as a person would. What the field shows is read after that.
        QTest::keyClick(edit, Qt::Key_Return);
        settleLayout();
        ASSERT_EQ(fields().size(), 4);
        QLineEdit* now = fields().at(i)->lineEdit();
        EXPECT_EQ(now->text(), largest);
        EXPECT_GE(now->width(), now->minimumSizeHint().width());
        EXPECT_GE(now->width(), now->fontMetrics().horizontalAdvance(largest) + 4);
    }
    // Checks the other end of the path: the typed limits went through the fields into the model's
    // settings, here the crop's width and the exact height.
    EXPECT_EQ(model().settings().cropWidth, 999);
    EXPECT_EQ(model().settings().exactHeight, 50000);
}

TEST_F(WindowUse, APaneOfAnyWidthShowsItsWordsWhole)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tool.makeEmbedded());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* view = host.findChild<MainView*>();
    ASSERT_NE(view, nullptr);
    // A size limit makes what each picture becomes the longest it gets.
    for (const bool limit : {true, false}) {
        SCOPED_TRACE(limit ? "with a size limit" : "without a size limit");
        ConvertSettings settings = SampleData::settings();
        settings.limitFileSize = limit;
        settings.limitAmount = 200;
        // The settings come before the samples, so both widths of text are tried with the same
        // pictures, with the limit and without it.
        model().apply(settings);
        model().showSample(SampleData::items(4, 2), 4, 8, false);
        // Goes up in steps of 23 and need not end on 1100: from a least width of 500 the last one
        // tried would be 1098.
        for (int width = MainView::leastSize(true).width(); width <= 1100; width += 23) {
            SCOPED_TRACE(width);
            host.resize(width, 700);
            settleUntil([&] { return view->width() == width && !view->list()->rows().isEmpty(); }, 1000);
            settleLayout();
            // Each finding becomes a failure that does not end the test, so one run tells of all
            // the widths with a problem.
            for (const ToolKit::LayoutFinding& finding : ToolKit::LayoutWalker::walk(host))
                ADD_FAILURE() << finding.widget.toStdString() << ": " << finding.problem.toStdString();
            for (FileRow* row : view->list()->rows()) {
                // What each becomes is always said whole, on one line or two.
                if (ToolKit::FrostLabel* target = row->targetLabel()) {
                    EXPECT_TRUE(target->isVisible());
                    // Wrapping is allowed but cutting is not: the shown lines joined with spaces
                    // have to give back the full text.
                    EXPECT_EQ(target->shownLines().join(u' '), target->text());
                }
            }
        }
    }
}
