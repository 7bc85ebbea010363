#include "GrabberFixture.h"

#include "Lexmond/Views/HistoryRow.h"
#include "Lexmond/Views/MenuView.h"

#include "Lexmond/Capture/ScreenAccess.h"
#include "Lexmond/Hud/HUDView.h"
#include "Lexmond/LexmondTool.h"
#include "Lexmond/Window/MainWindow.h"

#include "TestSupport/HeldClipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Host/ToolHost.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace Lexmond;

namespace {

const QString owner = QStringLiteral("lexmond");

QString noteText(AppDelegate& controller)
{
    QWidget* panel = controller.hud().panel();
    if (!panel)
        return {};
    const auto* view = panel->findChild<HUDView*>();
    return view ? view->text() : QString();
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class GrabberControllerTest : public GrabberFixture {};

TEST_F(GrabberControllerTest, aUserStartOpensTheWindowOnlyWhenSomethingNeedsAttention)
{
    const struct {
        const char* name;
        bool byUser;
        bool taken;
        bool noAccess;
        bool opens;
    } cases[] = {
        {"by the user, all well", true, false, false, false},
        {"by the user, shortcut taken", true, true, false, true},
        {"by the user, no access", true, false, true, true},
        {"at launch, shortcut taken", false, true, false, false},
        {"at launch, no access", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.setUnavailable(c.noAccess ? QStringLiteral("No screenshot portal") : QString());
        auto backend = std::make_unique<Platform::MemoryHotKeyBackend>();
        if (c.taken)
            backend->holdElsewhere(17, 0x1900);
        hotKeys = std::make_unique<ToolKit::HotKeys>(std::move(backend));
        auto controller = started(c.byUser);
        scheduler.advance(0.29);
        EXPECT_EQ(controller->window(), nullptr);
        scheduler.advance(0.02);
        EXPECT_EQ(controller->window() != nullptr && controller->window()->isVisible(), c.opens);
        controller->stop();
    }
}

TEST_F(GrabberControllerTest, statusLineSaysWhatMatters)
{
    auto controller = started(false);
    EXPECT_EQ(controller->statusLine(), QStringLiteral("Ready · Ctrl+Alt+Super+T"));
    controller->model().setHotKeyTaken(true);
    EXPECT_EQ(controller->statusLine(), QStringLiteral("Ctrl+Alt+Super+T is taken"));
    controller->model().setHasScreenAccess(false);
    EXPECT_EQ(controller->statusLine(), QStringLiteral("Needs screen capture"));
    controller->model().setHasScreenAccess(true);
    controller->model().setShortcutsUnavailable(QStringLiteral("This desktop gives programs no global shortcuts."));
    EXPECT_EQ(controller->statusLine(), QStringLiteral("This desktop gives programs no global shortcuts."));
}

TEST_F(GrabberControllerTest, anotherPresetMovesTheShortcut)
{
    auto controller = started(false);
    EXPECT_EQ(ownedKeys(), 1);
    EXPECT_EQ(hotKeys->owner(17, 0x1900), std::optional<QString>(owner));
    Preferences values = settings.values();
    values.playSound = false;
    settings.setValues(values);
    EXPECT_EQ(hotKeys->owner(17, 0x1900), std::optional<QString>(owner));
    const quint32 before = hotKeys->nextId();
    values.hotKey = QStringLiteral("shift-cmd-2");
    settings.setValues(values);
    EXPECT_EQ(hotKeys->nextId(), before + 1);  // registered once
    EXPECT_EQ(ownedKeys(), 1);
    EXPECT_FALSE(hotKeys->owner(17, 0x1900));
    EXPECT_EQ(hotKeys->owner(19, 0x300), std::optional<QString>(owner));
    EXPECT_EQ(controller->registeredHotKey()->id, QStringLiteral("shift-cmd-2"));
    // The shortcut starts a grab.
    EXPECT_TRUE(keys->deliver(19, 0x300, true));
    EXPECT_TRUE(controller->overlay().isShowing());
}

TEST_F(GrabberControllerTest, afterStopNothingIsHeldAndALateResultIsDropped)
{
    history.add(Grab::make(QStringLiteral("earlier")));
    auto controller = started(true);
    controller->grab();
    ASSERT_TRUE(controller->overlay().isShowing());
    EXPECT_EQ(ownedKeys(), 2);  // the shortcut and Escape
    controller->stop();
    EXPECT_EQ(ownedKeys(), 0);
    EXPECT_FALSE(controller->overlay().isShowing());
    // Not remembered across launches, so forgotten.
    EXPECT_TRUE(history.grabs().isEmpty());
    const int changes = clipboard.changeCount();
    controller->deliver(QStringLiteral("late"), 1, {{QStringLiteral("QR code"), QStringLiteral("x")}}, {});
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_TRUE(history.grabs().isEmpty());
    EXPECT_EQ(controller->hud().panel(), nullptr);
    EXPECT_EQ(outputsMade, 0);
    EXPECT_EQ(controller->makeEmbedded(), nullptr);

    // A controller stopped before it started, twice, holds nothing either.
    AppDelegate unstarted(services());
    unstarted.stop();
    unstarted.stop();
    unstarted.deliver(QStringLiteral("late"), 1, {}, {});
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_EQ(ownedKeys(), 0);
}

TEST_F(GrabberControllerTest, aResultIsKeptCopiedShownAndHeard)
{
    auto controller = started(false);
    const QList<DetectedCode> codes = {{QStringLiteral("QR code"), QStringLiteral("https://example.org")}};
    controller->deliver(QStringLiteral("Hello\nworld"), 2, codes, {400, 500, 300, 100});
    EXPECT_EQ(clipboard.text(), QStringLiteral("Hello\nworld"));
    ASSERT_EQ(history.grabs().size(), 2);
    EXPECT_EQ(history.grabs().first().text, QStringLiteral("Hello\nworld"));
    EXPECT_EQ(noteText(*controller), QStringLiteral("Copied 2 lines"));
    ASSERT_NE(soundOutput, nullptr);
    ASSERT_EQ(soundOutput->played().size(), 1);
    EXPECT_EQ(soundOutput->played().first().samples, SoundBox::render(SoundBox::copied(), 0.5)->samples);
    // The offer copies the code instead, then the note fades.
    const QList<ToolKit::FrostButton*> buttons = controller->hud().panel()->findChildren<ToolKit::FrostButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->title(), QStringLiteral("Copy QR code instead"));
    emit buttons.first()->clicked();
    EXPECT_EQ(clipboard.text(), QStringLiteral("https://example.org"));
    EXPECT_EQ(controller->hud().panel(), nullptr);

    // Nothing found: no clipboard change, the low note.
    const int changes = clipboard.changeCount();
    controller->deliver(QString(), 0, {}, {});
    EXPECT_EQ(clipboard.changeCount(), changes);
    EXPECT_EQ(noteText(*controller), QStringLiteral("No text found"));
    EXPECT_EQ(soundOutput->played().last().samples, SoundBox::render(SoundBox::nothing(), 0.5)->samples);
}

// Another program keeps the clipboard: nothing is called copied, marked or
// kept in the history, and the note says it could not be copied.
TEST_F(GrabberControllerTest, whatTheClipboardWillNotTakeIsNeverCalledCopied)
{
    TestSupport::RefusingClipboard kept(QStringLiteral("Copied elsewhere"));
    AppDelegate controller(servicesOn(kept));
    controller.start(false);
    const struct {
        const char* name;
        QString text;
        QList<DetectedCode> codes;
        QString note;
    } cases[] = {
        {"words", QStringLiteral("Hello\nworld"), {{QStringLiteral("QR code"), QStringLiteral("https://example.org")}},
         QStringLiteral("Couldn't copy the words")},
        {"a code alone", QString(), {{QStringLiteral("QR code"), QStringLiteral("https://example.org")}},
         QStringLiteral("Couldn't copy the QR code")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.deliver(c.text, 2, c.codes, {400, 500, 300, 100});
        EXPECT_EQ(noteText(controller), c.note);
        EXPECT_TRUE(controller.hud().panel()->findChildren<ToolKit::FrostButton*>().isEmpty()) << "nothing to offer";
        EXPECT_TRUE(history.grabs().isEmpty());
        EXPECT_EQ(soundOutput->played().last().samples, SoundBox::render(SoundBox::nothing(), 0.5)->samples);
    }
    controller.copyAgain(Grab::make(QStringLiteral("earlier")));
    EXPECT_EQ(controller.model().justCopied(), std::nullopt);
    EXPECT_EQ(noteText(controller), QStringLiteral("Couldn't copy that"));
    EXPECT_EQ(kept.text(), QStringLiteral("Copied elsewhere"));
    controller.stop();
}

// The words are copied, then another program takes the clipboard for good:
// the code offered instead is not copied, and a note says so.
TEST_F(GrabberControllerTest, anOfferTheClipboardWillNotTakeSaysSo)
{
    class TakenAfterTheWords : public Platform::MemoryClipboard {
    public:
        bool setText(const QString& text) override { return ++m_puts == 1 && MemoryClipboard::setText(text); }

    private:
        int m_puts = 0;
    } board;
    AppDelegate controller(servicesOn(board));
    controller.start(false);
    controller.deliver(QStringLiteral("Hello"), 1, {{QStringLiteral("QR code"), QStringLiteral("https://example.org")}},
                       {400, 500, 300, 100});
    EXPECT_EQ(noteText(controller), QStringLiteral("Copied 1 line"));
    const QList<ToolKit::FrostButton*> buttons = controller.hud().panel()->findChildren<ToolKit::FrostButton*>();
    ASSERT_EQ(buttons.size(), 1);
    emit buttons.first()->clicked();
    scheduler.flush();
    EXPECT_EQ(noteText(controller), QStringLiteral("Couldn't copy the QR code"));
    EXPECT_EQ(board.text(), QStringLiteral("Hello"));
    controller.stop();
}

// The desktop answers whether the clipboard is ours only once the X server
// lets it: until then nothing is called copied, kept, marked or heard, and
// a clipboard another program took meanwhile is said.
TEST_F(GrabberControllerTest, nothingIsCalledCopiedBeforeTheClipboardAnswers)
{
    const struct {
        const char* name;
        bool taken;
        QString note;
        qsizetype kept;
    } cases[] = {
        {"taken", false, QStringLiteral("Copied 1 line"), 2},
        {"kept by another program", true, QStringLiteral("Couldn't copy the words"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history.clear();
        TestSupport::HeldClipboard held;
        AppDelegate controller(servicesOn(held));
        controller.start(false);
        const qsizetype heard = soundOutput ? soundOutput->played().size() : 0;
        controller.deliver(QStringLiteral("Hello"), 1, {{QStringLiteral("QR code"), QStringLiteral("https://example.org")}},
                           {400, 500, 300, 100});
        ASSERT_EQ(held.held(), 1);
        EXPECT_EQ(noteText(controller), QString());
        EXPECT_TRUE(history.grabs().isEmpty());
        EXPECT_EQ(soundOutput ? soundOutput->played().size() : 0, heard);
        held.release(c.taken);
        EXPECT_EQ(noteText(controller), c.note);
        EXPECT_EQ(history.grabs().size(), c.kept);
        EXPECT_EQ(held.text(), c.taken ? QString() : QStringLiteral("Hello"));

        if (!c.taken) {
            // The code offered instead, then another program takes the clipboard.
            const QList<ToolKit::FrostButton*> buttons = controller.hud().panel()->findChildren<ToolKit::FrostButton*>();
            ASSERT_EQ(buttons.size(), 1);
            emit buttons.first()->clicked();
            ASSERT_EQ(held.held(), 1);
            scheduler.flush();
            EXPECT_NE(noteText(controller), QStringLiteral("Couldn't copy the QR code"));
            held.release(true);
            scheduler.flush();
            EXPECT_EQ(noteText(controller), QStringLiteral("Couldn't copy the QR code"));
            EXPECT_EQ(held.text(), QStringLiteral("Hello"));
        }

        // Copy again from the history marks it only once the clipboard holds it.
        const Grab earlier = Grab::make(QStringLiteral("earlier"));
        controller.copyAgain(earlier);
        ASSERT_EQ(held.held(), 1);
        EXPECT_EQ(controller.model().justCopied(), std::nullopt);
        held.release(c.taken);
        EXPECT_EQ(controller.model().justCopied(), c.taken ? std::nullopt : std::optional<QUuid>(earlier.id));
        if (c.taken) {
            EXPECT_EQ(noteText(controller), QStringLiteral("Couldn't copy that"));
        }
        controller.stop();
    }
}

// Stopped while the clipboard had not yet answered, the grabber takes
// nothing in once it does.
TEST_F(GrabberControllerTest, anAnswerAfterStopIsDropped)
{
    TestSupport::HeldClipboard held;
    AppDelegate controller(servicesOn(held));
    controller.start(false);
    controller.deliver(QStringLiteral("Hello"), 1, {}, {400, 500, 300, 100});
    ASSERT_EQ(held.held(), 1);
    controller.stop();
    held.release();
    EXPECT_TRUE(history.grabs().isEmpty());
    EXPECT_EQ(controller.hud().panel(), nullptr);
}

TEST_F(GrabberControllerTest, withTheSoundOffNoSoundOutputIsMade)
{
    Preferences values = settings.values();
    values.playSound = false;
    settings.setValues(values);
    auto controller = started(false);
    controller->deliver(QStringLiteral("Hello"), 1, {}, {});
    EXPECT_EQ(noteText(*controller), QStringLiteral("Copied 1 line"));
    EXPECT_EQ(outputsMade, 0);
}

TEST_F(GrabberControllerTest, copyAgainMarksTheLatestCopyForAMoment)
{
    auto controller = started(false);
    const Grab first = Grab::make(QStringLiteral("first"));
    const Grab second = Grab::make(QStringLiteral("second"));
    controller->copyAgain(first);
    EXPECT_EQ(controller->model().justCopied(), first.id);
    scheduler.advance(0.6);
    controller->copyAgain(second);
    EXPECT_EQ(clipboard.text(), QStringLiteral("second"));
    EXPECT_EQ(controller->model().justCopied(), second.id);
    scheduler.advance(0.7);  // the first mark's time is up, but it is no longer the first's
    EXPECT_EQ(controller->model().justCopied(), second.id);
    scheduler.advance(0.5);
    EXPECT_EQ(controller->model().justCopied(), std::nullopt);
}

// The clipboard answers once the X server lets it, which may be long after
// a click on a grab in the history: the row says "Copied" for its whole
// moment from the answer however late it comes, and the answer to an older
// click never overrides what a later click says, as a person sees clicking
// the row.
TEST_F(GrabberControllerTest, aCopyAgainsMarkFollowsTheClipboardsAnswerForTheLatestClick)
{
    const struct {
        const char* name;
        int clicks;
        double answeredAfter;  // seconds after the last click
        double answersApart;   // seconds between the answers
    } cases[] = {
        {"answered before the mark's moment is up", 1, 0.5, 0},
        {"answered after it", 1, 3.0, 0},
        {"clicked twice, the answers a second apart", 2, 0.5, 1.0},
        {"clicked twice, answered late", 2, 3.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history.clear();
        const Grab grab = Grab::make(QStringLiteral("Copied from the history"));
        history.add(grab);
        TestSupport::HeldClipboard held;
        AppDelegate controller(servicesOn(held));
        controller.start(false);
        controller.showWindow();
        ASSERT_NE(controller.window(), nullptr);
        // The row as the panel shows it now: built again on a later turn
        // after each change, the old one hidden at once.
        const auto row = [&]() -> HistoryRow* {
            QCoreApplication::processEvents();
            for (HistoryRow* shown : controller.window()->findChildren<HistoryRow*>())
                if (shown->grab().id == grab.id && !shown->isHidden())
                    return shown;
            return nullptr;
        };
        const auto saysCopied = [&] {
            HistoryRow* shown = row();
            if (!shown)
                return false;
            for (const ToolKit::FrostLabel* label : shown->findChildren<ToolKit::FrostLabel*>())
                if (label->text() == u"Copied")
                    return true;
            return false;
        };
        for (int i = 0; i < c.clicks; ++i) {
            ASSERT_NE(row(), nullptr);
            QTest::mouseClick(row(), Qt::LeftButton);
        }
        ASSERT_EQ(held.held(), c.clicks);
        scheduler.advance(c.answeredAfter);
        EXPECT_FALSE(saysCopied()) << "called copied before the clipboard said";
        for (int i = 1; i < c.clicks; ++i) {
            held.releaseOne();
            EXPECT_FALSE(saysCopied()) << "an older click's answer was shown over the latest click's";
            scheduler.advance(c.answersApart);
        }
        held.releaseOne();
        EXPECT_EQ(controller.model().justCopied(), grab.id);
        EXPECT_TRUE(saysCopied());
        scheduler.advance(AppDelegate::copiedMarkSeconds - 0.01);
        EXPECT_TRUE(saysCopied()) << "gone before its moment from the answer";
        scheduler.advance(0.02);
        EXPECT_EQ(controller.model().justCopied(), std::nullopt);
        EXPECT_FALSE(saysCopied());
        controller.stop();
    }
}

TEST_F(GrabberControllerTest, openingFilesReadsThePictureAmongThem)
{
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    const QString png = folder.filePath(QStringLiteral("blank.png"));
    QFile(text).open(QIODevice::WriteOnly);
    QImage blank(200, 80, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(png));
    auto controller = started(false);
    QSignalSpy read(controller.get(), &AppDelegate::readingFinished);

    controller->open({QUrl::fromLocalFile(text), QUrl::fromLocalFile(png)});
    ASSERT_TRUE(read.wait(20000));
    EXPECT_EQ(noteText(*controller), QStringLiteral("No text found"));

    controller->open({QUrl::fromLocalFile(text)});
    EXPECT_EQ(noteText(*controller), QStringLiteral("Couldn't open that image"));
    EXPECT_EQ(controller->window(), nullptr);

    controller->open({});
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Copy Text from Screen"));
    // The panel's frame exactly, whatever the desktop's type and key names.
    EXPECT_EQ(controller->window()->size(), QSize(340, 592));
    const auto* panel = controller->window()->findChild<MenuView*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(340, 592));
    EXPECT_EQ(ToolKit::ToolHost::owner(controller->window()), std::optional<QString>(owner));
}

TEST_F(GrabberControllerTest, theWindowComesBackWhereItWasLeft)
{
    {
        auto controller = started(false);
        controller->showWindow();
        ASSERT_NE(controller->window(), nullptr);
        controller->window()->move(123, 77);
        controller->window()->close();
        controller->stop();
    }
    ASSERT_TRUE(suite->values.contains(MainWindow::placeKey()));
    auto controller = started(false);
    controller->showWindow();
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_EQ(controller->window()->pos(), QPoint(123, 77));
}

TEST_F(GrabberControllerTest, dropsTakePicturesOnly)
{
    auto controller = started(false);
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    QImage blank(120, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const struct {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool taken;
    } cases[] = {
        {"a folder", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(folder.path() + u'/')}); }, false},
        {"a text file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(text)}); }, false},
        {"plain text", [](QMimeData& d) { d.setText(QStringLiteral("hello")); }, false},
        {"PNG data", [&](QMimeData& d) { d.setData(QStringLiteral("image/png"), pngOf(blank)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(controller->readDrop(&data, false), c.taken);
    }
    // PNG data that does not decode is taken, and then said so.
    QMimeData broken;
    broken.setData(QStringLiteral("image/png"), QByteArray("\x89PNG not really"));
    EXPECT_TRUE(controller->readDrop(&broken, true));
    settle();
    EXPECT_EQ(noteText(*controller), QStringLiteral("Couldn't open that image"));
}

TEST_F(GrabberControllerTest, theShortcutDuringAPickCancelsIt)
{
    auto controller = started(false);
    ASSERT_TRUE(keys->deliver(17, 0x1900, true));
    EXPECT_TRUE(controller->overlay().isShowing());
    EXPECT_EQ(capture.freezeCount(), 1);
    ASSERT_TRUE(keys->deliver(17, 0x1900, true));
    EXPECT_FALSE(controller->overlay().isShowing());
    // Pressed again, a new pick starts.
    ASSERT_TRUE(keys->deliver(17, 0x1900, true));
    EXPECT_TRUE(controller->overlay().isShowing());
    EXPECT_EQ(capture.freezeCount(), 2);
    controller->showWindow();
    EXPECT_EQ(controller->window(), nullptr);  // not while picking
}

TEST_F(GrabberControllerTest, withoutAccessAGrabShowsTheWindowInstead)
{
    capture.setUnavailable(QStringLiteral("No screenshot portal"));
    auto controller = started(false);
    controller->grab();
    EXPECT_FALSE(controller->overlay().isShowing());
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(controller->model().hasScreenAccess());
    EXPECT_EQ(capture.freezeCount(), 0);
}

TEST_F(GrabberControllerTest, aPickedAreaIsCutReadAndDelivered)
{
    // A sentence on the frozen screen, drawn at scale 1.
    Platform::FrozenScreen screen = Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 800, 600), 1, 11);
    screen.picture = QImage(800, 600, QImage::Format_RGB32);
    screen.picture.fill(Qt::white);
    {
        QPainter painter(&screen.picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(40, 100), QStringLiteral("Reading from the screen"));
    }
    capture.setScreens({screen});
    auto controller = started(false);
    QSignalSpy read(controller.get(), &AppDelegate::readingFinished);
    controller->grab();
    QWidget* window = controller->overlay().picker().windows().value(0);
    ASSERT_NE(window, nullptr);
    const auto send = [window](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    };
    send(QEvent::MouseButtonPress, {20, 60});
    send(QEvent::MouseMove, {420, 120});
    send(QEvent::MouseButtonRelease, {420, 120});
    ASSERT_TRUE(read.wait(20000));
    EXPECT_EQ(clipboard.text(), QStringLiteral("Reading from the screen"));
    EXPECT_EQ(noteText(*controller), QStringLiteral("Copied 1 line"));
}

TEST_F(GrabberControllerTest, theToolForwardsOnlyWhileRunning)
{
    LexmondTool tool([this] { return services(); });
    tool.perform(QStringLiteral("grab"));
    EXPECT_EQ(capture.freezeCount(), 0);
    EXPECT_EQ(tool.statusLine(), QString());
    tool.start(false);
    AppDelegate* first = tool.controller();
    tool.start(true);
    EXPECT_EQ(tool.controller(), first);
    tool.perform(QStringLiteral("other"));
    EXPECT_EQ(capture.freezeCount(), 0);
    tool.perform(QStringLiteral("grab"));
    EXPECT_EQ(capture.freezeCount(), 1);
    EXPECT_TRUE(first->overlay().isShowing());
    EXPECT_EQ(tool.statusLine(), QStringLiteral("Ready · Ctrl+Alt+Super+T"));
    std::unique_ptr<QWidget> embedded(tool.makeEmbedded());
    EXPECT_NE(embedded, nullptr);
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
    EXPECT_EQ(ownedKeys(), 0);
    tool.start(false);
    EXPECT_NE(tool.controller(), nullptr);
    EXPECT_EQ(ownedKeys(), 1);
    tool.stop();
}

TEST_F(GrabberControllerTest, rememberedHistoryComesBackOnStart)
{
    Preferences values = settings.values();
    values.rememberHistory = true;
    settings.setValues(values);
    {
        GrabHistory earlier(history.file());
        earlier.setRemembers(true);
        earlier.add(Grab::make(QStringLiteral("kept")));
    }
    auto controller = started(false);
    ASSERT_EQ(history.grabs().size(), 1);
    EXPECT_EQ(history.grabs().first().text, QStringLiteral("kept"));
    // Copied text may be private: only its owner reads the file.
    EXPECT_EQ(QFile(*history.file()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    controller->stop();
    EXPECT_EQ(history.grabs().size(), 1);
}

TEST_F(GrabberControllerTest, askingForAccessIsRemembered)
{
    auto controller = started(false);
    EXPECT_FALSE(controller->model().askedForAccess());
    controller->requestAccess();
    EXPECT_TRUE(controller->model().askedForAccess());
    EXPECT_EQ(suite->values.value(ScreenAccess::askedKey()), QVariant(true));
    EXPECT_FALSE(suite->values.contains(QStringLiteral("askedForScreenAccess")));
}

} // namespace
