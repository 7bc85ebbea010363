// The whole road on a real X11 desktop (Xvfb with openbox): another program
// drags a photo, the catcher spots it, the panel opens at the top centre,
// the photo is dropped on "Make it a JPG", the JPG appears beside the photo,
// and undo puts it in the bin. The pointer moves through XTEST, as a person's
// would; each step of a gesture waits for the state the next one needs, never
// for a time, and the catcher's delays run on a clock the test moves.
#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Windows/NotchPanel.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/App/Sanitizers.h"
#include "Platform/Drawing/TextReport.h"
#include "Platform/X11/InputRegion.h"
#include "Platform/X11/XcbAtoms.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "DrawnPhoto.h"
#include "IslandStill.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/ScreenPicture.h"
#include "TestSupport/Live/SteppedScheduler.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <gtest/gtest.h>

#include <xcb/shape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Catch;
using TestSupport::waitFor;
using TestSupport::waitForXEvents;

namespace {

// The input shape's rectangles of a window, in device pixels.
QList<QRect> inputShape(QWindow* window)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    QList<QRect> rects;
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, xcb_window_t(window->winId()), XCB_SHAPE_SK_INPUT), nullptr);
    if (!reply)
        return rects;
    const xcb_rectangle_t* each = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        rects.append(QRect(each[i].x, each[i].y, each[i].width, each[i].height));
    std::free(reply);
    return rects;
}

class CatcherLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.local/share"));
    }

    void TearDown() override
    {
        // A test that ended early must not leave the button down for the next.
        pointer.release();
        source.stop();
        catcher.reset();
        windowManager.stop();
    }

    void makeCatcher()
    {
        CatcherServices services = CatcherServices::system();
        services.scheduler = scheduler;
        auto rack = std::make_shared<CatchApp::Rack>([] {}, [] {});
        catcher = std::make_unique<NotchCatcher>(rack, std::make_shared<ToolKit::MemoryDefaults>(),
                                                 QStringLiteral("catch.enabled"), services);
        catcher->start();
    }

    QString drawPhoto(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(saveDrawnPhoto(path, QColor(220, 120, 40)));
        return path;
    }

    bool startSource(const QString& file) { return source.startDragSource({file}); }
    // A source that moves its drag as a GTK program does (a file manager):
    // its next question only once the last is answered, and only for a move
    // after that answer.
    bool startPacedSource(const QString& file)
    {
        return source.startDirectSaveSource(QFileInfo(file).fileName().toUtf8(), QStringLiteral("F"), file,
                                            {QStringLiteral("uri"), QStringLiteral("paced")});
    }

    // Each step of a drag is answered before the next: the source has had the
    // move, the panel its XdndPosition, the source the panel's XdndStatus.
    bool answered() { return source.waitUntilAnswered(); }

    // The drag goes to the panel only where the X server lets it take the
    // mouse: waits until the opening island covers the point (panel-local).
    bool takesMouseAt(QPoint point)
    {
        return waitFor([&] { return catcher->panel()->mouseRegion().contains(point); }) && waitForXEvents();
    }

    // Presses in the source's window and drags towards the top of the screen
    // until the catcher has spotted the drag.
    void pickUp()
    {
        pointer.moveTo({200, 200});
        pointer.press();
        ASSERT_TRUE(pointer.glide({200, 200}, {400, 300}, 12, [&] { return answered(); }))
            << "the source never handled a step of the drag";
        ASSERT_TRUE(waitFor([&] { return catcher->session() == 1; })) << "the drag was not spotted";
    }

    // Where the drag meets the notch: just right of the top centre.
    static QPoint notchPoint() { return {QGuiApplication::primaryScreen()->geometry().center().x() + 1, 40}; }

    // Carries the picked-up drag on to the notch, each step answered, until
    // the island is open.
    void carryToTheNotch()
    {
        ASSERT_TRUE(pointer.glide({400, 300}, notchPoint(), 16, [&] { return answered(); }))
            << "a step towards the notch was never answered";
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::open; }));
    }

    // Keeps in `ran` the first job the island runs.
    void keepFirstRun(std::optional<int>& ran)
    {
        QObject::connect(&catcher->model(), &NotchModel::workingChanged, [this, &ran] {
            if (!ran && catcher->model().working())
                ran = catcher->model().working();
        });
    }

    // Waits until the job the island runs has ended, done or given up.
    bool jobFinished()
    {
        return waitFor([&] {
            const auto phase = catcher->model().phase();
            return phase == NotchModel::Phase::done || phase == NotchModel::Phase::idle;
        });
    }

    enum class Source { qt, gtk };
    // Draws a photo called `name`, starts the catcher and a source dragging
    // the photo as a Qt or a GTK program does, picks the drag up and carries
    // it onto the notch until the island is open; `ran` keeps the first job
    // the island runs.
    void openOnAPhoto(Source kind, const QString& name, std::optional<int>& ran)
    {
        const QString photo = drawPhoto(name);
        makeCatcher();
        ASSERT_TRUE(catcher->isStarted()) << catcher->unavailableReason().toStdString();
        ASSERT_TRUE(kind == Source::qt ? startSource(photo) : startPacedSource(photo));
        keepFirstRun(ran);
        ASSERT_NO_FATAL_FAILURE(pickUp());
        ASSERT_NO_FATAL_FAILURE(carryToTheNotch());
    }

    // The pointer comes to rest on the tile of "Make it a JPG" (or beside it)
    // while the panel's answers to the source are late, and is let go there.
    void restWithLateAnswers(bool ontoTile);

    // A drag from the middle of the open island's header onto a tile, in 20
    // answered steps or (quickCrossings) jumping from tile to tile a few ms
    // apart before it lands, brought to rest there and let go.
    void aimFromTheHeader(Source kind, int tile, bool quickCrossings);

    // A drag that hops from tile to tile as a quick hand does, each hop three
    // moves 4 ms apart, then crosses the tiles a few ms apart and is let go
    // on the tile it ends on.
    void hopAcrossTheTiles(Source kind);

    // The header's aim as the island last drew it: its instruction ("Drop on
    // what you want done" or "Let go: "), and after "Let go: " the job of the
    // line drawn last, the one coming in.
    struct Named {
        QString instruction;
        QString title;
    };
    Named named(const Platform::TextReport& report);

    // What the open island shows, as a person reads it: the header's
    // instruction as the island last painted it, and from the screen the teal
    // of "Let go" in the header's trailing half and how much each tile stands
    // out from the island (the spread of its pixels' greys).
    struct Shown {
        QString instruction;  // "Drop on what you want done" or "Let go: "
        QString title;        // the job after "Let go: "
        int teal = 0;
        QList<double> tiles;
    };
    Shown shown(const Platform::TextReport& report);

    NotchStage* stage() { return catcher->panel()->findChild<NotchStage*>(); }

    // Whether the stage has been drawn since the model last gave the signal
    // (a change of the aimed tile): the aim shows only once drawn.
    class DrawnSince : public QObject {
    public:
        template <typename Signal>
        DrawnSince(QWidget& stage, NotchModel& model, Signal signal)
        {
            stage.installEventFilter(this);
            connect(&model, signal, this, [this] { m_drawn = false; });
        }
        bool operator()() const { return m_drawn; }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                m_drawn = true;
            return false;
        }

    private:
        bool m_drawn = false;
    };

    bool stillOnScreen() { return islandStillOnScreen(*catcher); }

    QTemporaryDir dir;
    std::shared_ptr<TestSupport::SteppedScheduler> scheduler = TestSupport::SteppedScheduler::make();
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    std::unique_ptr<NotchCatcher> catcher;
};

void CatcherLive::restWithLateAnswers(bool ontoTile)
{
    const QString jpg = dir.filePath(ontoTile ? QStringLiteral("Onto.jpg") : QStringLiteral("Away.jpg"));
    std::optional<int> ran;
    ASSERT_NO_FATAL_FAILURE(
        openOnAPhoto(Source::gtk, ontoTile ? QStringLiteral("Onto.png") : QStringLiteral("Away.png"), ran));
    const QPoint notch = notchPoint();
    int tile = -1;
    for (int i = 0; i < catcher->model().choices().size(); ++i) {
        if (catcher->model().choices()[i].job.id() == QStringLiteral("photrel.jpg"))
            tile = i;
    }
    ASSERT_GE(tile, 0) << "no \"Make it a JPG\" tile";
    ASSERT_TRUE(waitFor([&] { return catcher->model().frames().contains(NotchModel::Target::tileAt(tile)); }));
    const QRectF frame = catcher->model().frames().value(NotchModel::Target::tileAt(tile));
    // Beside the tile: the header above it, on the island but over no tile.
    const QPointF centre = frame.center();
    const QPointF header(centre.x(), frame.top() - 30);
    ASSERT_FALSE(catcher->model().hit(header).has_value()) << "the header is no tile";
    ASSERT_TRUE(takesMouseAt(centre.toPoint()) && takesMouseAt(header.toPoint()))
        << "the island never took the mouse over the tile and its header";
    const QPoint panel = catcher->panel()->geometry().topLeft();
    const auto onScreen = [&](const QPointF& island) { return panel + island.toPoint(); };

    // At rest where the drag starts from, every answer heard.
    const QPointF from = ontoTile ? header : centre;
    const QPointF nearby = from + QPointF(6, 4);
    const QPointF to = ontoTile ? centre : header;
    ASSERT_TRUE(pointer.glide(notch, onScreen(from), 10, [&] { return answered(); }))
        << "a step towards the tile was never answered";
    ASSERT_TRUE(waitFor([&] { return catcher->model().hovered().has_value() == !ontoTile; }));
    ASSERT_TRUE(answered());
    ASSERT_EQ(source.dropTaken(), !ontoTile);

    // Two moves while this program's events wait, as on a busy machine: the
    // source asks about the first and waits for the answer, so it never asks
    // about the second, where the pointer comes to rest.
    pointer.moveTo(onScreen(nearby));
    ASSERT_TRUE(source.waitUntilHandledHoldingEvents()) << "the source never handled the first move";
    pointer.moveTo(onScreen(to));
    ASSERT_TRUE(source.waitUntilHandledHoldingEvents()) << "the source never handled the second move";

    // The island follows the pointer; once the source has heard everything
    // the panel said meanwhile, the two agree.
    const std::optional<int> lit = ontoTile ? std::optional<int>(tile) : std::nullopt;
    ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == lit; }))
        << "the island never followed the pointer to its rest";
    ASSERT_TRUE(answered()) << "the source never heard the panel's answers";
    EXPECT_EQ(catcher->model().aimedJob().has_value(), ontoTile);
    EXPECT_EQ(source.dropTaken(), ontoTile)
        << (ontoTile ? "the island says \"Let go\" over the tile, but the source last heard that the drop is refused"
                     : "the island lights no tile, but the source last heard that the drop is taken");

    // Let go: what the island showed is what happens.
    pointer.release();
    ASSERT_TRUE(waitFor([&] {
        const QByteArray out = source.output();
        return out.contains("cancelled") || out.contains("finished");
    })) << "the drag never ended";
    if (ontoTile) {
        EXPECT_TRUE(source.output().contains("finished 1")) << "the source's drop was not taken";
        ASSERT_TRUE(waitFor([&] { return ran.has_value() || catcher->model().phase() == NotchModel::Phase::idle; }));
        EXPECT_EQ(ran, std::optional<int>(tile)) << "the lit tile's job never ran";
        EXPECT_TRUE(waitFor([&] { return catcher->model().phase() != NotchModel::Phase::working; }))
            << "the job never finished";
        EXPECT_TRUE(QFile::exists(jpg));
    } else {
        EXPECT_TRUE(source.output().contains("cancelled")) << "the source dropped where the island invited nothing";
        ASSERT_TRUE(waitForXEvents());
        scheduler->skip(10);
        EXPECT_FALSE(ran.has_value()) << "a job ran though the island lit no tile";
        EXPECT_FALSE(QFile::exists(jpg));
    }
}

CatcherLive::Named CatcherLive::named(const Platform::TextReport& report)
{
    Named seen;
    const QWidget* drawn = stage();
    const QList<Platform::TextReport::Entry>& texts = report.texts();
    for (qsizetype i = texts.size() - 1; i >= 0; --i) {
        const QString& text = texts[i].text.text;
        if (texts[i].widget.data() != drawn ||
            (text != QStringLiteral("Drop on what you want done") && text != QStringLiteral("Let go: ")))
            continue;
        seen.instruction = text;
        if (text == QStringLiteral("Let go: ") && i + 1 < texts.size())
            seen.title = texts[i + 1].text.text;
        break;
    }
    return seen;
}

CatcherLive::Shown CatcherLive::shown(const Platform::TextReport& report)
{
    Shown seen;
    const Named aim = named(report);
    seen.instruction = aim.instruction;
    seen.title = aim.title;
    const QWidget* drawn = stage();
    const QRect panel = catcher->panel()->geometry();
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, panel.x(), panel.y(), panel.width(), panel.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QRectF header = GridFace::layout(catcher->model(), drawn).header;
    const QRect trailing = QRectF(header.center().x(), header.top(), header.width() / 2, header.height()).toRect();
    for (int y = trailing.top(); y <= trailing.bottom(); ++y) {
        for (int x = trailing.left(); x <= trailing.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (qGreen(pixel) > 110 && qGreen(pixel) > qBlue(pixel) && qGreen(pixel) - qRed(pixel) > 60)
                ++seen.teal;
        }
    }
    for (int i = 0; i < catcher->model().choices().size(); ++i) {
        // Inside the tile's place, clear of its edges, which move as tiles make room.
        const QRect inside =
            catcher->model().frames().value(NotchModel::Target::tileAt(i)).adjusted(10, 10, -10, -10).toRect();
        double sum = 0;
        double squares = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const double grey = qGray(screen.pixel(x, y));
                sum += grey;
                squares += grey * grey;
            }
        }
        const double count = std::max(1.0, double(inside.width()) * inside.height());
        seen.tiles << std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count)));
    }
    return seen;
}

void CatcherLive::aimFromTheHeader(Source kind, int tile, bool quickCrossings)
{
    const QString name = QStringLiteral("Aim%1%2%3.png")
                             .arg(kind == Source::qt ? QStringLiteral("Qt") : QStringLiteral("Gtk"))
                             .arg(tile)
                             .arg(quickCrossings ? QStringLiteral("Quick") : QString());
    std::optional<int> ran;
    ASSERT_NO_FATAL_FAILURE(openOnAPhoto(kind, name, ran));
    const QPoint notch = notchPoint();
    ASSERT_TRUE(stage()) << "the panel has no stage";
    Platform::TextReport report(*catcher->panel());

    const NotchModel& model = catcher->model();
    const int tiles = int(model.choices().size());
    ASSERT_LT(tile, tiles) << "the island has no tile " << tile;
    ASSERT_TRUE(waitFor([&] { return model.frames().contains(NotchModel::Target::tileAt(tiles - 1)); }));
    const auto onTile = [&](int index) {
        // On the tile's picture, above its words and ways.
        const QRectF frame = model.frames().value(NotchModel::Target::tileAt(index));
        return QPointF(frame.center().x(), frame.top() + 32).toPoint();
    };
    const QPoint header = GridFace::layout(model, stage()).header.center().toPoint();
    ASSERT_TRUE(takesMouseAt(header) && takesMouseAt(onTile(tile)))
        << "the island never took the mouse over its header and the tile";
    const QPoint panel = catcher->panel()->geometry().topLeft();

    // At rest in the middle of the header: nothing aimed, nothing dimmed.
    ASSERT_TRUE(pointer.glide(notch, panel + header, 10, [&] { return answered(); }))
        << "a step towards the header was never answered";
    ASSERT_TRUE(waitFor([&] { return !model.hovered().has_value(); }));
    ASSERT_TRUE(stillOnScreen()) << "the island never came to rest";
    const Shown before = shown(report);
    ASSERT_EQ(before.instruction.toStdString(), "Drop on what you want done");
    ASSERT_EQ(before.teal, 0) << "teal in the header with nothing aimed";

    if (quickCrossings) {
        // Across the tiles a few ms apart, as a hand in a hurry, to the tile.
        int step = 0;
        for (const int each : {0, 1, 2, 3, 7, 6, 4, tile}) {
            if (each < tiles)
                pointer.moveTo(panel + onTile(each), 1 + step++ % 4);
        }
    } else {
        ASSERT_TRUE(pointer.glide(panel + header, panel + onTile(tile), 20, [&] { return answered(); }))
            << "a step towards the tile was never answered";
    }
    ASSERT_TRUE(waitFor([&] { return model.hovered() == tile; })) << "the island never aimed the tile";
    ASSERT_TRUE(answered()) << "the source never heard the panel's answers";
    ASSERT_TRUE(stillOnScreen()) << "the island never came to rest";

    // One state: the header names the lit tile's job and every other tile dims.
    const Shown after = shown(report);
    const QString job = model.choices()[tile].job.job.title;
    EXPECT_EQ(after.instruction.toStdString(), "Let go: ") << "the header never said what letting go does";
    EXPECT_EQ(after.title.toStdString(), job.toStdString());
    EXPECT_GT(after.teal, 20) << "no teal \"Let go\" on the screen";
    for (int i = 0; i < tiles; ++i) {
        if (i == tile)
            continue;
        EXPECT_LT(after.tiles[i], 0.85 * before.tiles[i]) << "tile " << i << " did not dim beside the aimed tile ("
                                                          << after.tiles[i] << " against " << before.tiles[i]
                                                          << " with nothing aimed)";
    }

    // Let go: the job the header named runs.
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return ran.has_value(); })) << "no job ran";
    EXPECT_EQ(model.choices()[*ran].job.job.title.toStdString(), after.title.toStdString())
        << "tile " << *ran << " ran, not the one the header named";
    EXPECT_TRUE(jobFinished()) << "the job never finished";
    // The next round in the same test starts a source and a catcher anew.
    source.stop();
    catcher.reset();
}

void CatcherLive::hopAcrossTheTiles(Source kind)
{
    std::optional<int> ran;
    ASSERT_NO_FATAL_FAILURE(
        openOnAPhoto(kind, kind == Source::qt ? QStringLiteral("HopQt.png") : QStringLiteral("HopGtk.png"), ran));
    const QPoint notch = notchPoint();
    ASSERT_TRUE(stage()) << "the panel has no stage";
    Platform::TextReport report(*catcher->panel());
    const DrawnSince drawnSinceAim(*stage(), catcher->model(), &NotchModel::hoveredChanged);

    const NotchModel& model = catcher->model();
    const int tiles = int(model.choices().size());
    ASSERT_EQ(tiles, 8) << "a photo's island has eight tiles";
    ASSERT_TRUE(waitFor([&] { return model.frames().contains(NotchModel::Target::tileAt(tiles - 1)); }));
    const auto onTile = [&](int index) {
        // On the tile's picture, above its words and ways.
        const QRectF frame = model.frames().value(NotchModel::Target::tileAt(index));
        return QPointF(frame.center().x(), frame.top() + 32).toPoint();
    };
    for (int i = 0; i < tiles; ++i)
        ASSERT_TRUE(takesMouseAt(onTile(i))) << "the island never took the mouse over tile " << i;
    const QPoint panel = catcher->panel()->geometry().topLeft();

    ASSERT_TRUE(pointer.glide(notch, panel + onTile(0), 10, [&] { return answered(); }))
        << "a step towards the first tile was never answered";
    ASSERT_TRUE(waitFor([&] { return model.hovered() == 0; }));

    // Once this program has handled the moves' events, the source its next
    // marker and this program the X server's next, the island aims at the
    // tile under the pointer. It draws that aim at once when its refreshes
    // have stopped, else at the next one: the island at rest still has the
    // refresh after its last frame to come (which stops them), and a hop
    // that lands before it, or a second change within a refresh, is drawn
    // then. A busy machine makes that refresh late, and the round trips can
    // all come back before it, so the frame drawn since the aim is waited
    // for, bounded only against a hang. That frame shows the aim: the
    // header's line coming in names its job, and the tile lights.
    const auto showsTile = [&](int tile) -> ::testing::AssertionResult {
        if (!waitForXEvents() || !source.waitUntilHandled() || !waitForXEvents())
            return ::testing::AssertionFailure() << "a round trip never came back";
        if (model.hovered() != tile)
            return ::testing::AssertionFailure() << "the island aims at " << model.hovered().value_or(-1);
        if (!waitFor([&] { return drawnSinceAim(); }, 30000 * Platform::Sanitizers::slowdown))
            return ::testing::AssertionFailure() << "the island never drew the aim";
        if (model.hovered() != tile)
            return ::testing::AssertionFailure()
                   << "the island aims at " << model.hovered().value_or(-1) << " by the time it drew";
        const Named aim = named(report);
        const QString job = model.choices()[tile].job.job.title;
        if (aim.instruction != QStringLiteral("Let go: ") || aim.title != job)
            return ::testing::AssertionFailure()
                   << "the header said \"" << aim.instruction.toStdString() << aim.title.toStdString()
                   << "\", not \"Let go: " << job.toStdString() << "\"";
        // The frame drawn since the aim changed set the tile's light on its way.
        if (!(TileView::look(model, tile, stage()->time()).lit > 0))
            return ::testing::AssertionFailure() << "the tile was drawn unlit";
        return ::testing::AssertionSuccess();
    };

    // Hops near and far, each from rest and three moves 4 ms apart, as a
    // quick hand makes them.
    int at = 0;
    for (const int to : {1, 5, 4, 2, 7, 3, 6, 0}) {
        SCOPED_TRACE(testing::Message() << "the hop from tile " << at << " to tile " << to);
        ASSERT_TRUE(stillOnScreen()) << "the island never came to rest";
        const QPoint from = panel + onTile(at);
        const QPoint end = panel + onTile(to);
        pointer.moveTo(from + (end - from) / 3);
        pointer.moveTo(from + (end - from) * 2 / 3, 4);
        pointer.moveTo(end, 4);
        EXPECT_TRUE(showsTile(to));
        at = to;
    }

    // Across the tiles a few ms apart, as a hand in a hurry, onto tile 5, and
    // let go right after: the job the header names is the one that runs.
    std::optional<Named> namedAsItRan;
    QObject listening;
    QObject::connect(&catcher->model(), &NotchModel::workingChanged, &listening, [&] {
        if (!namedAsItRan && catcher->model().working())
            namedAsItRan = named(report);
    });
    ASSERT_TRUE(stillOnScreen()) << "the island never came to rest";
    int step = 0;
    for (const int each : {1, 2, 3, 7, 6, 4, 5})
        pointer.moveTo(panel + onTile(each), 1 + step++ % 4);
    EXPECT_TRUE(showsTile(5)) << "after the quick crossing";
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return ran.has_value(); })) << "no job ran";
    EXPECT_EQ(ran, std::optional<int>(5)) << "the job run is not the pointer's tile's";
    ASSERT_TRUE(namedAsItRan.has_value());
    EXPECT_EQ(namedAsItRan->title.toStdString(), model.choices()[5].job.job.title.toStdString())
        << "as the job began, the header named another";
    EXPECT_TRUE(jobFinished()) << "the job never finished";
}

} // namespace

// Straight down from the header onto every tile, then onto tile 5 after
// crossing the others in a hurry.
constexpr struct {
    int tile;
    bool quickCrossings;
} kAims[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false},
             {5, false}, {6, false}, {7, false}, {5, true}};

TEST_F(CatcherLive, AQtDragFromTheHeaderNamesTheTileItRestsOnAndDimsTheOthers)
{
    for (const auto& aim : kAims) {
        SCOPED_TRACE(testing::Message() << "tile " << aim.tile << (aim.quickCrossings ? " after quick crossings" : ""));
        ASSERT_NO_FATAL_FAILURE(aimFromTheHeader(Source::qt, aim.tile, aim.quickCrossings));
    }
}

TEST_F(CatcherLive, AGtkDragFromTheHeaderNamesTheTileItRestsOnAndDimsTheOthers)
{
    for (const auto& aim : kAims) {
        SCOPED_TRACE(testing::Message() << "tile " << aim.tile << (aim.quickCrossings ? " after quick crossings" : ""));
        ASSERT_NO_FATAL_FAILURE(aimFromTheHeader(Source::gtk, aim.tile, aim.quickCrossings));
    }
}

TEST_F(CatcherLive, AQtDragHoppingFromTileToTileShowsEachTileBeforeAnythingElseHappens)
{
    hopAcrossTheTiles(Source::qt);
}

TEST_F(CatcherLive, AGtkDragHoppingFromTileToTileShowsEachTileBeforeAnythingElseHappens)
{
    hopAcrossTheTiles(Source::gtk);
}

TEST_F(CatcherLive, AGtkDragRestingOnATileWhileItsAnswersComeLateIsTaken) { restWithLateAnswers(true); }

TEST_F(CatcherLive, AGtkDragRestingBesideATileWhileItsAnswersComeLateIsRefused) { restWithLateAnswers(false); }

TEST_F(CatcherLive, ADraggedPhotoDroppedOnMakeItAJpgBecomesAJpgBesideItAndUndoBinsIt)
{
    const QString photo = drawPhoto(QStringLiteral("Sunset.png"));
    makeCatcher();
    ASSERT_TRUE(catcher->isStarted()) << catcher->unavailableReason().toStdString();
    double firstFrame = -1;
    QObject::connect(catcher.get(), &NotchCatcher::panelShown, [&](double seconds) { firstFrame = seconds; });
    ASSERT_TRUE(startSource(photo));

    // Press in the source's window and drag towards the top of the screen.
    pickUp();
    ASSERT_TRUE(waitFor([&] { return firstFrame >= 0; }));
    QTextStream(stdout) << "INFO  the panel's first frame came " << QString::number(firstFrame * 1000, 'f', 1)
                        << " ms after the drag was spotted" << Qt::endl;
    RecordProperty("first_frame_ms", QString::number(firstFrame * 1000, 'f', 1).toStdString());
    EXPECT_EQ(catcher->files(), QList<QUrl>{QUrl::fromLocalFile(photo)});

    const QPoint notch = notchPoint();
    ASSERT_NO_FATAL_FAILURE(carryToTheNotch());
    ASSERT_EQ(catcher->panel()->geometry().topLeft(), QPoint(notch.x() - 430, 0));

    int tile = -1;
    for (int i = 0; i < catcher->model().choices().size(); ++i) {
        if (catcher->model().choices()[i].job.id() == QStringLiteral("photrel.jpg"))
            tile = i;
    }
    ASSERT_GE(tile, 0) << "no \"Make it a JPG\" tile";
    ASSERT_TRUE(catcher->model().frames().contains(NotchModel::Target::tileAt(tile)))
        << "the island reported no frame for the tile";
    const QRectF frame = catcher->model().frames().value(NotchModel::Target::tileAt(tile));
    const QPoint target = catcher->panel()->geometry().topLeft() + frame.center().toPoint();
    ASSERT_TRUE(takesMouseAt(frame.center().toPoint())) << "the island never took the mouse over the tile";
    ASSERT_TRUE(pointer.glide(notch, target, 10, [&] { return answered(); }))
        << "a step towards the tile was never answered";
    ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == tile; }));
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the panel takes the drop";
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
    const QString jpg = dir.filePath(QStringLiteral("Sunset.jpg"));
    ASSERT_TRUE(catcher->model().result().has_value());
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    EXPECT_EQ(catcher->model().result()->title, QStringLiteral("Sunset.jpg"));
    ASSERT_TRUE(QFile::exists(jpg));
    EXPECT_TRUE(QImage(jpg).size() == QSize(320, 200));
    EXPECT_TRUE(QFile::exists(photo)) << "the original stays";
    EXPECT_TRUE(catcher->panel()->takesMouse());

    catcher->model().undo();
    ASSERT_TRUE(waitFor([&] { return catcher->model().result()->title == QStringLiteral("Undone"); }));
    EXPECT_FALSE(QFile::exists(jpg));
    EXPECT_TRUE(QFile::exists(QDir::homePath() + QStringLiteral("/.local/share/Trash/files/Sunset.jpg")));
    EXPECT_EQ(catcher->model().result()->title, QStringLiteral("Undone"));
    EXPECT_TRUE(waitFor([&] { return !catcher->panel()->isOrderedIn(); })) << "the panel never went after the undo";
}

TEST_F(CatcherLive, AFlickOntoTheNeighbouringTileRunsTheNeighboursJob)
{
    std::optional<int> ran;
    ASSERT_NO_FATAL_FAILURE(openOnAPhoto(Source::qt, QStringLiteral("Flick.png"), ran));
    const QPoint notch = notchPoint();

    const int tiles = static_cast<int>(catcher->model().choices().size());
    ASSERT_GE(tiles, 2);
    const int rested = 0;
    const int neighbour = 1;
    const auto centre = [&](int tile) {
        return catcher->panel()->geometry().topLeft() +
               catcher->model().frames().value(NotchModel::Target::tileAt(tile)).center().toPoint();
    };
    ASSERT_TRUE(waitFor([&] {
        return catcher->model().frames().contains(NotchModel::Target::tileAt(rested)) &&
               catcher->model().frames().contains(NotchModel::Target::tileAt(neighbour));
    }));
    for (const int tile : {rested, neighbour})
        ASSERT_TRUE(takesMouseAt(centre(tile) - catcher->panel()->geometry().topLeft()))
            << "the island never took the mouse over tile " << tile;
    ASSERT_TRUE(pointer.glide(notch, centre(rested), 10, [&] { return answered(); }))
        << "a step towards the tile was never answered";
    ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == rested; }));
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the drag source never heard that the tile takes the drop";

    // The flick: two moves 1 ms apart onto the neighbour (the X server keeps
    // the second back that long), and let go at once.
    pointer.moveTo((centre(rested) + centre(neighbour)) / 2);
    pointer.moveTo(centre(neighbour), 1);
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return ran.has_value(); })) << "no job ran";
    EXPECT_EQ(*ran, neighbour) << "the tile it rested on ran instead";
    // Let the job finish before the catcher goes.
    EXPECT_TRUE(jobFinished()) << "the job never finished";
}

TEST_F(CatcherLive, ThePanelTakesTheMouseOnlyOverTheIsland)
{
    makeCatcher();
    ASSERT_TRUE(catcher->isStarted());
    catcher->tryOut({QUrl::fromLocalFile(drawPhoto(QStringLiteral("Try.png")))});
    NotchPanel* panel = catcher->panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->isOrderedIn() && panel->windowHandle()->isExposed(); }));
    ASSERT_TRUE(waitFor([&] { return catcher->motion().liquid().height > 380; }));
    const qreal scale = panel->windowHandle()->devicePixelRatio();
    const QRect region = panel->mouseRegion();
    EXPECT_EQ(inputShape(panel->windowHandle()),
              QList<QRect>{QRect((region.topLeft() * scale), region.size() * scale)});
    EXPECT_TRUE(region.contains(QPoint(430, 100)));
    EXPECT_FALSE(region.contains(QPoint(20, 500)));

    panel->setMouseRegion({});
    EXPECT_TRUE(waitFor([&] { return inputShape(panel->windowHandle()).isEmpty(); }));
}

TEST_F(CatcherLive, WithoutACompositingManagerOnlyTheIslandShows)
{
    // Xvfb with openbox has no compositing manager: clear pixels would show black.
    makeCatcher();
    catcher->tryOut({QUrl::fromLocalFile(drawPhoto(QStringLiteral("Try.png")))});
    NotchPanel* panel = catcher->panel();
    ASSERT_TRUE(waitFor([&] { return catcher->motion().liquid().height > 380; }));
    ASSERT_TRUE(panel->visibleShape().has_value());
    const QRect shown = panel->visibleShape()->boundingRect();
    EXPECT_TRUE(QRect(100, 0, 660, 400).contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width()
                                                        << "x" << shown.height();
    EXPECT_GT(shown.width(), 600);
    EXPECT_FALSE(catcher->focus()->isVisible()) << "the soft focus would be a black block";
}

TEST_F(CatcherLive, AClickIsNoCatch)
{
    makeCatcher();
    ASSERT_TRUE(startSource(drawPhoto(QStringLiteral("Still.png"))));
    pointer.moveTo({200, 200});
    pointer.press();
    pointer.release();
    // Whatever the click makes happen has happened once the source has
    // handled it (any selection it took is with the X server), this program
    // has handled every event that came of it, and every delay the catcher
    // armed since has come due.
    ASSERT_TRUE(source.waitUntilHandled()) << "the source never handled the click";
    ASSERT_TRUE(waitForXEvents()) << "this program never handled the events that followed the click";
    scheduler->skip(10);
    EXPECT_EQ(catcher->session(), 0);
    EXPECT_FALSE(catcher->panel()->isOrderedIn());
}
