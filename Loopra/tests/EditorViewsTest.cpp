// The editor's views offscreen: their geometry and press rules, their texts,
// and pictures of the editor in its main states.
#include "ClipModelSupport.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/Views/CropOverlay.h"
#include "Loopra/Views/EditorGeometry.h"
#include "Loopra/Views/EditorTexts.h"
#include "Loopra/Views/ExportPanel.h"
#include "Loopra/Views/MainView.h"
#include "Loopra/Views/PreviewView.h"
#include "Loopra/Views/ResultCard.h"
#include "Loopra/Views/SourceBar.h"
#include "Loopra/Views/TransportBar.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "TestSupport/HeldClipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSymbol.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QtMath>

using namespace Loopra;

namespace {

StagedState estimated(const SizeEstimate& estimate)
{
    StagedState state;
    state.estimate = estimate;
    return state;
}

StagedState exporting(const ExportState& exportState)
{
    StagedState state;
    state.exportState = exportState;
    return state;
}

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(EditorGeometryTest, ThePictureFitsThePreviewLessItsMargin)
{
    expectRect(PreviewGeometry::videoRect({800, 500}, QSizeF(1080, 1920)), QRectF(267.25, 14, 265.5, 472));
    // Without a clip the shape is 16:9.
    const QRectF none = PreviewGeometry::videoRect({800, 500}, std::nullopt);
    EXPECT_NEAR(none.width() / none.height(), 16.0 / 9.0, 1e-9);
    EXPECT_NEAR(none.width(), 772, 1e-9);
}

TEST(EditorGeometryTest, CropGestures)
{
    // A square drawn on 16:9 from the middle to the corner: only 540 pixels
    // of room remain downwards.
    expectRect(CropGestures::drawn({0.5, 0.5}, {1, 1}, 1.0, {1920, 1080}), QRectF(0.5, 0.5, 0.28125, 0.5));
    // Locked, the shape covers the pointer on both axes: 16:9 up and left
    // from the middle, pointer 0.1 across and 0.4 up, grows to the height.
    expectRect(CropGestures::drawn({0.5, 0.5}, {0.4, 0.1}, 16.0 / 9, {1920, 1080}),
               QRectF(0.5 - 0.4, 0.1, 0.4, 0.4));
    // Free: the rectangle between the points, either way round, inside the picture.
    expectRect(CropGestures::drawn({0.5, 0.5}, {0.2, 0.1}, std::nullopt, {1920, 1080}), QRectF(0.2, 0.1, 0.3, 0.4));
    expectRect(CropGestures::drawn({0.5, 0.5}, {1.4, -1}, std::nullopt, {1920, 1080}), QRectF(0.5, 0, 0.5, 0.5));
    // A moved crop stops at the edges and keeps its size.
    expectRect(CropGestures::moved(QRectF(0.6, 0.6, 0.3, 0.3), {0.5, -0.9}), QRectF(0.7, 0, 0.3, 0.3));
    // Too small to keep: 12 × 300 pixels, or empty; 16 × 16 stays.
    EXPECT_FALSE(CropGestures::keeps(QRectF(0, 0, 0.1, 0.5), QRectF(0, 0, 12, 300)));
    EXPECT_FALSE(CropGestures::keeps(QRectF(0, 0, 0, 0.5), QRectF(0, 0, 16, 16)));
    EXPECT_TRUE(CropGestures::keeps(QRectF(0, 0, 0.1, 0.1), QRectF(0, 0, 16, 16)));
    EXPECT_FALSE(CropGestures::showsSizeLabel({90, 200}));
    EXPECT_FALSE(CropGestures::showsSizeLabel({200, 40}));
    EXPECT_TRUE(CropGestures::showsSizeLabel({91, 41}));
    EXPECT_TRUE(CropGestures::showsSizeLabel({90.5, 40.5}));
}

TEST(EditorGeometryTest, ADragIsChosenWhereItBegins)
{
    using Kind = CropGestures::Kind;
    const QSizeF overlay(400, 200);
    // A small crop: its corners lie 20 × 10 points apart, so a press can
    // reach two of them; the order decides.
    const QRectF small(0.5, 0.5, 0.05, 0.05);
    struct Case {
        const char* what;
        QRectF crop;
        QPointF at;
        Kind kind;
        QPointF anchor;
    };
    for (const Case& c : QList<Case>{
             {"whole frame near a corner draws", QRectF(0, 0, 1, 1), {2, 2}, Kind::draw, {0.005, 0.01}},
             {"near the top-left and top-right takes the top-left", small, {209, 100}, Kind::resize, {0.55, 0.55}},
             {"near the top-right and bottom-right takes the top-right", small, {220, 105}, Kind::resize, {0.5, 0.55}},
             {"near the bottom-left and bottom-right takes the bottom-left", small, {210, 122}, Kind::resize, {0.55, 0.5}},
             {"inside moves", QRectF(0.2, 0.2, 0.5, 0.5), {200, 100}, Kind::move, {}},
             {"outside draws", QRectF(0.2, 0.2, 0.3, 0.3), {380, 180}, Kind::draw, {0.95, 0.9}}}) {
        SCOPED_TRACE(c.what);
        const auto drag = CropGestures::begin(c.crop, c.at, overlay);
        EXPECT_EQ(drag.kind, c.kind);
        if (c.kind == Kind::move) {
            expectRect(drag.original, c.crop);
        } else {
            EXPECT_NEAR(drag.anchor.x(), c.anchor.x(), 1e-9);
            EXPECT_NEAR(drag.anchor.y(), c.anchor.y(), 1e-9);
        }
    }
    // A move follows the translation; a resize keeps its anchor and follows the pointer.
    const CropGestures::Drag move{Kind::move, {}, QRectF(0.2, 0.2, 0.5, 0.5)};
    expectRect(CropGestures::follow(move, {}, {40, -20}, overlay, std::nullopt, {1920, 1080}), QRectF(0.3, 0.1, 0.5, 0.5));
    const CropGestures::Drag resize{Kind::resize, {0.7, 0.7}, {}};
    expectRect(CropGestures::follow(resize, {80, 40}, {}, overlay, std::nullopt, {1920, 1080}), QRectF(0.2, 0.2, 0.5, 0.5));
    // An overlay of a point or less divides by 1.
    const QPointF unit = CropGestures::unit({0.5, 0.25}, {1, 0.5});
    EXPECT_DOUBLE_EQ(unit.x(), 0.5);
    EXPECT_DOUBLE_EQ(unit.y(), 0.25);
}

TEST(EditorGeometryTest, TrimBarPressRules)
{
    // 12 s on a 428-point bar: the track is 400 points, 1 s is 33.3 points.
    const Selection selection{3, 9, QRectF(0, 0, 1, 1)};
    const TrimGeometry g = TrimGeometry::make(428, 14, 12.0, selection, 5);
    EXPECT_DOUBLE_EQ(g.startX, 14 + 100);
    EXPECT_DOUBLE_EQ(g.endX, 14 + 300);
    const double startCentre = g.startX - 7;
    const double endCentre = g.endX + 7;
    struct Case {
        double x;
        TrimHandle taken;
    };
    for (const Case& c : QList<Case>{{startCentre, TrimHandle::start},
                                     {startCentre + 12.5, TrimHandle::start},
                                     {startCentre + 12.7, TrimHandle::playhead},
                                     {endCentre - 12.5, TrimHandle::end},
                                     {endCentre + 13, TrimHandle::playhead}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(g.pick(c.x), c.taken);
    }
    // Midway between close handles goes to the start.
    const TrimGeometry close = TrimGeometry::make(428, 14, 12.0, Selection{3, 3.3, QRectF(0, 0, 1, 1)}, 0);
    EXPECT_EQ(close.pick(((close.startX - 7) + (close.endX + 7)) / 2), TrimHandle::start);
    // A handle grabbed off-centre does not jump.
    const double hold = g.hold(TrimHandle::start, startCentre);
    EXPECT_DOUBLE_EQ(g.timeAt(startCentre, hold), 3);
    // A tiny span, a narrow bar and a playhead outside the clip.
    EXPECT_DOUBLE_EQ(TrimGeometry::make(428, 14, 0.0005, selection, 0).span, 0.001);
    EXPECT_DOUBLE_EQ(TrimGeometry::make(20, 14, 12.0, selection, 0).track, 1);
    EXPECT_DOUBLE_EQ(TrimGeometry::make(428, 14, 12.0, selection, 50).playheadX, 414);
    EXPECT_DOUBLE_EQ(TrimGeometry::make(428, 14, 12.0, selection, -1).playheadX, 14);
}

TEST(EditorTextsTest, BarsAndPanelWords)
{
    EXPECT_EQ(EditorTexts::rangeText(Selection()), QStringLiteral("0:00.00 – 0:00.00"));
    struct Hint {
        Selection selection;
        TrimHandle active;
        const char* text;
    };
    for (const Hint& h : QList<Hint>{{Selection(), TrimHandle::playhead, "0.0 s selected · ← → move the playhead by a frame"},
                                     {Selection{0, 60, {}}, TrimHandle::start, "1:00.00 selected · ← → move the start by a frame"},
                                     {Selection{0, 59.96, {}}, TrimHandle::end, "60.0 s selected · ← → move the end by a frame"},
                                     {Selection{1.25, 4.85, {}}, TrimHandle::end, "3.6 s selected · ← → move the end by a frame"},
                                     {Selection{5, 4, {}}, TrimHandle::end, "0.0 s selected · ← → move the end by a frame"}})
        EXPECT_EQ(EditorTexts::selectedText(h.selection, h.active), QString::fromUtf8(h.text));
    EXPECT_EQ(EditorTexts::rangeText(Selection{1.25, 4.85, {}}), QStringLiteral("0:01.25 – 0:04.85"));
    for (const auto& [progress, percent] : QList<std::pair<double, int>>{{0.4237, 42}, {0.999, 99}, {1.5, 100}, {0, 0}, {-1, 0}})
        EXPECT_EQ(EditorTexts::percent(progress), percent) << progress;
    for (const auto& [progress, percent] : QList<std::pair<double, int>>{{0.4237, 42}, {0.999, 99}, {1.0, 100}, {0, 0}})
        EXPECT_EQ(EditorTexts::progressPercent(progress), percent) << progress;
    EXPECT_EQ(EditorTexts::storedFps(14.5), 15);
    EXPECT_EQ(EditorTexts::storedFps(14.49), 14);
    EXPECT_FALSE(EditorTexts::warnsAboutGIF(10'000'000));
    EXPECT_TRUE(EditorTexts::warnsAboutGIF(10'000'001));
    EXPECT_FALSE(EditorTexts::warnsAboutGIF(std::nullopt));
    EXPECT_EQ(EditorTexts::factsLine({1920, 1080}, 59.96, 29.97, 2'500'000), QStringLiteral("1920 × 1080 · 60.0 s · 30 fps · 2.50 MB"));
    EXPECT_EQ(EditorTexts::factsLine({1080.7, 1920}, 60, 25, 999), QStringLiteral("1080 × 1920 · 1:00.00 · 25 fps · 1 KB"));
    EXPECT_EQ(EditorTexts::factsLine({640, 360}, 3, 25, 0), QStringLiteral("640 × 360 · 3.0 s · 25 fps"));
    EXPECT_EQ(EditorTexts::estimateText(SizeEstimate::ready(2'400'000)), QStringLiteral("≈ 2.40 MB"));
    EXPECT_EQ(EditorTexts::estimateText(SizeEstimate::working(std::nullopt)), QStringLiteral("Measuring…"));
    EXPECT_EQ(EditorTexts::estimateText(SizeEstimate::working(2'000'000)), QStringLiteral("≈ 2.00 MB"));
    EXPECT_EQ(EditorTexts::estimateText(SizeEstimate::unavailable()), QStringLiteral("—"));
}

TEST(ResultCardTest, CopyOffersTheGIFsOwnDataOnlyWhenSmall)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("made.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a");
    file.close();
    struct Case {
        ExportFormat format;
        qint64 bytes;
        bool withData;
    };
    for (const Case& c : QList<Case>{{ExportFormat::gif, 39'999'999, true},
                                     {ExportFormat::gif, 40'000'000, false},
                                     {ExportFormat::mp4, 100, false}}) {
        SCOPED_TRACE(c.bytes);
        const ExportOutcome outcome{QUrl::fromLocalFile(path), c.format, c.bytes, 10, 10, QString()};
        const auto data = ResultCard::clipboardData(outcome);
        EXPECT_EQ(data.value("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
        EXPECT_EQ(data.contains("image/gif"), c.withData);
        if (c.withData) {
            EXPECT_EQ(data.value("image/gif"), QByteArray("GIF89a"));
        }
    }
}

class EditorViewsTest : public ClipModelFixture {
protected:
    // The editor as the window shows it, at the window's content size.
    std::unique_ptr<ToolKit::FrostRoot> editor(EditorContext context = {}, QSize size = QSize(1060, 680))
    {
        auto root = std::make_unique<ToolKit::FrostRoot>();
        view = new MainView(model.get(), WindowActions{[] {}, [] {}}, context);
        root->setContent(view);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
        return root;
    }
    void picture(QWidget* widget, const QString& name)
    {
        const QString folder = QStringLiteral(KESP_LOOPRA_PICTURES);
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        const QImage image = widget->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name)) << name.toStdString();
    }
    static QImage sunset()
    {
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(QColor(0xF2, 0x8C, 0x50));
        return image;
    }
    MainView* view = nullptr;
};

TEST_F(EditorViewsTest, TheEditorShowsEachStateAndDrawsIt)
{
    makeModel();
    auto drop = editor(EditorContext{false, true, false});
    EXPECT_FALSE(view->showsEditor());
    picture(drop.get(), QStringLiteral("editor-drop.png"));

    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    player->setFrame(sunset());
    model->setCrop(QRectF(0.2, 0.1, 0.5, 0.6));
    advance(ClipModel::estimateDelay);
    ASSERT_TRUE(waitUntil([&] { return model->estimate().which == SizeEstimate::Case::ready; }));
    auto gif = editor();
    EXPECT_TRUE(view->showsEditor());
    EXPECT_EQ(view->transport()->rangeShown(), QStringLiteral("0:00.00 – 0:12.00"));
    EXPECT_EQ(view->sourceBar()->factsShown(), QStringLiteral("1920 × 1080 · 12.0 s · 30 fps"));
    EXPECT_EQ(view->exportPanel()->estimateText(), QStringLiteral("≈ 1.00 MB"));
    picture(gif.get(), QStringLiteral("editor-gif.png"));

    MP4Settings mp4 = model->mp4();
    mp4.mode = MP4Settings::Mode::fit;
    mp4.fitMegabytes = 5;
    model->setMP4(mp4);
    model->setFormat(ExportFormat::mp4);
    model->didLoad(clipOf(1920, 1080, 600, 30, true));
    EXPECT_FALSE(model->fitIsPossible());
    EXPECT_FALSE(view->exportPanel()->warningText().isEmpty());
    picture(gif.get(), QStringLiteral("editor-mp4.png"));
}

TEST_F(EditorViewsTest, APanelLeftShowingAShutDownEditorStopsMeasuring)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    auto window = editor();
    ExportPanel* panel = view->exportPanel();
    EXPECT_EQ(panel->estimateText(), QStringLiteral("Measuring…"));
    EXPECT_TRUE(panel->showsSpinner());
    model->shutdown();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->estimateText(), QStringLiteral("—"));
    EXPECT_FALSE(panel->showsSpinner());
    EXPECT_EQ(panel->estimateOpacity(), 1.0);
}

TEST_F(EditorViewsTest, ThePanelFollowsTheExportAndWritesOnlyTheChosenSpeed)
{
    auto release = std::make_shared<QSemaphore>(0);
    QTemporaryDir folder;
    makeModel(false, [release](const ClipModel::Work&, const QString& to, const ClipModel::Progress& progress,
                               const std::atomic_bool* cancel) -> VideoResult<ClipModel::Product> {
        progress(0.4237);
        while (!release->tryAcquire(1, 5))
            if (cancel->load())
                return VideoFailure::cancelled();
        QFile file(to);
        file.open(QIODevice::WriteOnly);
        file.write("GIF89a");
        return ClipModel::Product{480, 270, QStringLiteral("45 frames · 3.0 s")};
    });
    model->didLoad(clipOf(1920, 1080, 12, 30, false));
    auto window = editor();
    ExportPanel* panel = view->exportPanel();
    model->setFormat(ExportFormat::mp4);
    EXPECT_FALSE(panel->audioSwitchEnabled());
    EXPECT_EQ(panel->audioHelp(), QStringLiteral("This video has no sound."));
    EXPECT_EQ(panel->exportTitle(), QStringLiteral("Export MP4…"));
    model->setFormat(ExportFormat::gif);
    EXPECT_EQ(panel->exportTitle(), QStringLiteral("Export GIF…"));

    panel->pickSpeed(2);
    EXPECT_DOUBLE_EQ(model->gif().speed, 2);
    EXPECT_DOUBLE_EQ(model->mp4().speed, 1);
    panel->pickFps(14.5);
    EXPECT_EQ(model->gif().fps, 15);
    panel->pickFps(14.49);
    EXPECT_EQ(model->gif().fps, 14);

    model->startExport(QUrl::fromLocalFile(folder.filePath("out.gif")));
    ASSERT_TRUE(waitUntil([&] { return model->exportState() == ExportState::running(0.4237); }));
    EXPECT_EQ(panel->progressText(), QStringLiteral("Making the GIF… 42%"));
    picture(window.get(), QStringLiteral("editor-exporting.png"));
    release->release();
    ASSERT_TRUE(waitUntil([&] { return model->exportState().which == ExportState::Case::done; }));
    EXPECT_EQ(panel->estimateTitle(), QStringLiteral("Estimated size for these settings"));
    EXPECT_TRUE(panel->resultCard()->isVisible());
    picture(window.get(), QStringLiteral("editor-done.png"));

    EXPECT_EQ(panel->resultCard()->titleShown(), QStringLiteral("out.gif"));
    // At the smallest window the estimate for these settings stays in view beside the result.
    window->resize(900, 600);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QWidget* viewport = panel->settingsScroll()->viewport();
    const QRect card(panel->estimateCard()->mapTo(viewport, QPoint(0, 0)), panel->estimateCard()->size());
    EXPECT_TRUE(viewport->rect().contains(card)) << card.y() << " in " << viewport->height();
    // The settings above it, scrolled out of view, are shown to be there:
    // the top edge fades out, and only an edge with more beyond it does.
    QScrollBar* bar = panel->settingsScroll()->verticalScrollBar();
    ASSERT_GT(bar->value(), bar->minimum());
    const auto* fade = ToolKit::FrostScrollFade::of(panel->settingsScroll());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isVisible());
    EXPECT_LT(fade->fadedBefore() + fade->fadedAfter(), viewport->height()) << "only the edge fades, not the settings";
    // The fade's layer is opaque where the settings fade out.
    const QGradientStops stops = fade->stops();
    ASSERT_GE(stops.size(), 2);
    EXPECT_EQ(stops.first().second.alpha(), 255) << "the top fades";
    EXPECT_EQ(stops.last().second.alpha(), bar->value() < bar->maximum() ? 255 : 0);
    // Scrolled back to the top, the top edge is whole again.
    bar->setValue(bar->minimum());
    EXPECT_TRUE(!fade->isVisible() || fade->stops().first().second.alpha() == 0);
    bar->setValue(bar->maximum());
    // The result's title is one line, a long name shortened in its middle.
    const auto* title = panel->resultCard()->findChild<ToolKit::FrostCallout*>()->titleLabel();
    EXPECT_EQ(title->maximumLines(), 1);
    EXPECT_EQ(title->elideMode(), Qt::ElideMiddle);
    EXPECT_EQ(title->height(), title->heightForWidth(title->width()));
    EXPECT_EQ(panel->resultCard()->detailShown(), QStringLiteral("1 KB · 480 × 270 · 45 frames · 3.0 s"));

    // Copy, pressed again a second later, reads "Copied" 1.5 s from the
    // second press's answer, and "Copy" after (on the model's clock).
    panel->resultCard()->copy();
    EXPECT_EQ(panel->resultCard()->copyTitle(), QStringLiteral("Copied"));
    advance(1.0);
    panel->resultCard()->copy();
    advance(0.51);
    EXPECT_EQ(panel->resultCard()->copyTitle(), QStringLiteral("Copied"));
    advance(0.98);
    EXPECT_EQ(panel->resultCard()->copyTitle(), QStringLiteral("Copied"));
    advance(0.02);
    EXPECT_EQ(panel->resultCard()->copyTitle(), QStringLiteral("Copy"));

    // Another program keeps the clipboard: the button says so instead, for as long.
    TestSupport::RefusingClipboard kept;
    ResultCard refused(&*model, kept);
    refused.copy();
    EXPECT_EQ(refused.copyTitle(), QStringLiteral("Couldn't copy"));
    advance(1.51);
    EXPECT_EQ(refused.copyTitle(), QStringLiteral("Copy"));
}

// The clipboard answers once the X server lets it, which may be after the
// 1.5 s that "Copied" lasts: the words follow the answer, "Copied" (or
// "Couldn't copy") for 1.5 s from it however late it comes, and "Copy" again
// after, as a person sees pressing Copy on the card.
TEST_F(EditorViewsTest, CopysWordsFollowTheClipboardsAnswerHoweverLateItComes)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, false));
    model->setFormat(ExportFormat::mp4);
    model->stage(exporting(ExportState::done(
        ExportOutcome{QUrl::fromLocalFile(QStringLiteral("/tmp/Screen Recording clip.mp4")), ExportFormat::mp4,
                      2'400'000, 1280, 720, QStringLiteral("3.8 s")})));
    const double shown = ResultCard::copiedFor / 1000.0;
    const struct {
        const char* name;
        double answeredAfter;  // seconds after the press
        bool taken;            // another program took the clipboard meanwhile
        QString words;
    } cases[] = {
        {"answered before the press's time is up", 0.5, false, QStringLiteral("Copied")},
        {"answered just after it", 1.6, false, QStringLiteral("Copied")},
        {"answered long after it", 3.0, false, QStringLiteral("Copied")},
        {"kept by another program, answered long after", 3.0, true, QStringLiteral("Couldn't copy")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::HeldClipboard held;
        ResultCard card(&*model, held);
        card.show();
        ToolKit::FrostButton* copy = nullptr;
        for (ToolKit::FrostButton* button : card.findChildren<ToolKit::FrostButton*>())
            if (button->title() == u"Copy")
                copy = button;
        ASSERT_NE(copy, nullptr);
        QTest::mouseClick(copy, Qt::LeftButton);
        ASSERT_EQ(held.held(), 1);
        advance(c.answeredAfter);
        EXPECT_EQ(card.copyTitle(), QStringLiteral("Copy")) << "called copied before the clipboard said";
        held.release(c.taken);
        EXPECT_EQ(card.copyTitle(), c.words);
        advance(shown - 0.01);
        EXPECT_EQ(card.copyTitle(), c.words) << "gone before its time from the answer";
        advance(0.02);
        EXPECT_EQ(card.copyTitle(), QStringLiteral("Copy"));
        advance(10);
        EXPECT_EQ(card.copyTitle(), QStringLiteral("Copy"));
    }
}

// At the smallest window a finished export keeps the estimate whole beside
// it; the settings above it scroll away, and the fade at the top lies over
// the options card and its first row, so the card is seen to run on above.
TEST_F(EditorViewsTest, AtTheSmallestWindowTheFadeOverTheScrolledSettingsFallsOnTheOptions)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    auto window = editor({}, QSize(900, 600));
    ExportPanel* panel = view->exportPanel();
    const QWidget* viewport = panel->settingsScroll()->viewport();
    const auto inView = [&](const QWidget* widget) { return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()); };
    for (const ExportFormat format : {ExportFormat::gif, ExportFormat::mp4}) {
        SCOPED_TRACE(ExportFormats::raw(format).toStdString());
        model->setFormat(format);
        StagedState state = exporting(ExportState::done(
            ExportOutcome{QUrl::fromLocalFile(QStringLiteral("/tmp/Screen Recording clip.") + ExportFormats::raw(format)), format,
                          2'400'000, 1280, 720, QStringLiteral("57 frames · 3.8 s")}));
        state.estimate = SizeEstimate::ready(2'400'000);
        model->stage(state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel->resultCard()->isVisible());

        const QScrollBar* bar = panel->settingsScroll()->verticalScrollBar();
        ASSERT_GT(bar->value(), bar->minimum()) << "the settings fit: nothing to show";
        const auto* fade = ToolKit::FrostScrollFade::of(panel->settingsScroll());
        ASSERT_NE(fade, nullptr);
        ASSERT_TRUE(fade->moreBefore());
        // Rows down from the view's top that the fade covers.
        const int faded = qCeil(fade->fadedBefore());

        // The estimate is whole, and clear of the fade.
        const QRect estimate = inView(panel->estimateCard());
        EXPECT_TRUE(viewport->rect().contains(estimate)) << estimate.y() << " in " << viewport->height();
        EXPECT_GE(estimate.top(), faded) << "the estimate lies under the fade";

        // The options card's top, and the first of its rows, lie under the fade.
        const QRect card = inView(panel->optionsCard());
        EXPECT_LT(card.top(), faded) << "the fade falls on the gap above the card";
        EXPECT_GE(card.bottom(), faded);
        QRect firstRow;
        for (const ToolKit::FrostRow* row : panel->optionsCard()->findChildren<ToolKit::FrostRow*>()) {
            if (row->isVisibleTo(panel) && (firstRow.isNull() || inView(row).top() < firstRow.top()))
                firstRow = inView(row);
        }
        ASSERT_FALSE(firstRow.isNull());
        EXPECT_LT(firstRow.top(), faded) << "the fade, " << faded << " long, ends above the first row";
        EXPECT_GE(firstRow.bottom(), 0);
        picture(window.get(), QStringLiteral("editor-done-smallest-%1.png").arg(ExportFormats::raw(format)));
    }
}

TEST_F(EditorViewsTest, TheEstimateCardItsWarningAndTheActionArea)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    auto window = editor();
    ExportPanel* panel = view->exportPanel();
    struct Case {
        SizeEstimate estimate;
        const char* text;
        bool warns;
        double opacity;
    };
    for (const Case& c : QList<Case>{{SizeEstimate::ready(10'000'000), "≈ 10.0 MB", false, 1.0},
                                     {SizeEstimate::ready(10'000'001), "≈ 10.0 MB", true, 1.0},
                                     {SizeEstimate::working(10'000'001), "≈ 10.0 MB", true, 0.4},
                                     {SizeEstimate::working(2'400'000), "≈ 2.40 MB", false, 0.4},
                                     {SizeEstimate::working(std::nullopt), "Measuring…", false, 0.4},
                                     {SizeEstimate::unavailable(), "—", false, 1.0}}) {
        SCOPED_TRACE(c.text);
        model->stage(estimated(c.estimate));
        EXPECT_EQ(panel->estimateText(), QString::fromUtf8(c.text));
        EXPECT_EQ(panel->warningText(),
                  c.warns ? QStringLiteral("Over GitHub's 10 MB limit for images. Try a smaller width, a lower frame rate, or MP4.")
                          : QString());
        EXPECT_DOUBLE_EQ(panel->estimateOpacity(), c.opacity);
        EXPECT_EQ(panel->showsSpinner(), c.opacity < 1);
    }
    // Drawn still, a working estimate has no spinner.
    ExportPanel still(model.get(), WindowActions{}, EditorContext{true, false, false});
    EXPECT_FALSE(still.showsSpinner());

    // An MP4 that cannot fit under 5 MB says so until the selection is short enough.
    MP4Settings mp4 = model->mp4();
    mp4.mode = MP4Settings::Mode::fit;
    mp4.fitMegabytes = 5;
    model->setMP4(mp4);
    model->setFormat(ExportFormat::mp4);
    model->didLoad(clipOf(1920, 1080, 600, 30, true));
    EXPECT_EQ(panel->thirdRowTitle(), QStringLiteral("Fit under"));
    EXPECT_EQ(panel->warningText(), QStringLiteral("Too long to fit under 5 MB. Trim it or raise the limit."));
    model->setEnd(2);
    ASSERT_TRUE(model->fitIsPossible());
    EXPECT_EQ(panel->warningText(), QString());
    mp4.mode = MP4Settings::Mode::quality;
    model->setMP4(mp4);
    EXPECT_EQ(panel->thirdRowTitle(), QStringLiteral("Quality"));

    // The menus' words.
    QStringList speeds;
    for (const auto& option : ExportPanel::speedOptions())
        speeds << option.title;
    EXPECT_EQ(speeds, (QStringList{"0.5×", "0.75×", "Normal", "1.5×", "2×", "3×"}));
    QStringList limits;
    for (const auto& option : ExportPanel::limitOptions())
        limits << option.title;
    EXPECT_EQ(limits, (QStringList{"5 MB · quick in Slack", "10 MB · GitHub", "25 MB · email", "50 MB",
                                   "100 MB · GitHub paid plans"}));

    // A failed export shows its message in the callout, the Export button below it.
    model->stage(exporting(ExportState::failed(QStringLiteral("The disk ran out of room."))));
    EXPECT_EQ(panel->failureShown(), QStringLiteral("The disk ran out of room."));
    model->stage(exporting(ExportState::idle()));
    EXPECT_EQ(panel->failureShown(), QString());
    EXPECT_EQ(panel->estimateTitle(), QStringLiteral("Estimated size"));
}

TEST_F(EditorViewsTest, TheTransportBarFollowsTheModel)
{
    makeModel();
    auto window = editor();
    TransportBar* bar = view->transport();
    // No clip: the picker stays where it was.
    bar->cropPicker()->pick(4);
    EXPECT_EQ(bar->cropPicker()->selection().toString(), CropPresets::raw(CropPreset::original));
    EXPECT_EQ(bar->rangeShown(), QStringLiteral("0:00.00 – 0:00.00"));
    EXPECT_EQ(bar->selectedShown(), QStringLiteral("0.0 s selected · ← → move the playhead by a frame"));

    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    bar->cropPicker()->pick(4);
    EXPECT_EQ(model->cropPreset(), CropPreset::square);
    const bool loops = model->loops();
    EXPECT_EQ(bar->loopHelp(), loops ? QStringLiteral("Looping the selection. Click to play it once.")
                                     : QStringLiteral("Playing once. Click to loop the selection."));
    model->setLoops(!loops);
    EXPECT_EQ(bar->loopHelp(), !loops ? QStringLiteral("Looping the selection. Click to play it once.")
                                      : QStringLiteral("Playing once. Click to loop the selection."));
    model->setEnd(4.85);
    model->setStart(1.25);
    EXPECT_EQ(bar->selectedShown(), QStringLiteral("3.6 s selected · ← → move the start by a frame"));
}

TEST_F(EditorViewsTest, ALongFileNameKeepsItsStartAndItsExtension)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true,
                          QStringLiteral("Screen Recording 2026-10-02 at 09.41.12 with a very long tail.mov")));
    auto window = editor();
    const QString shown = view->sourceBar()->nameLabel()->linesAt(160).value(0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Screen"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".mov"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
}

TEST_F(EditorViewsTest, TheCropOverlayDrawsMovesAndSnapsBack)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    // The overlay alone, the size of a 16:9 picture on screen.
    CropOverlay own(model.get());
    own.resize(400 + 2 * CropOverlay::reach, 225 + 2 * CropOverlay::reach);
    ASSERT_EQ(own.pictureSize(), QSizeF(400, 225));
    CropOverlay* overlay = &own;
    // A press that moves less than 3 points does nothing.
    overlay->press({100, 50});
    overlay->moveTo({102, 51});
    overlay->release();
    EXPECT_TRUE(ClipModel::isWholeFrame(model->selection().crop));
    // Drawn by hand: the preset goes from Original to Free.
    overlay->press({100, 50});
    overlay->moveTo({300, 150});
    EXPECT_TRUE(overlay->dragging());
    overlay->release();
    expectRect(model->selection().crop, QRectF(0.25, 50.0 / 225, 0.5, 100.0 / 225));
    EXPECT_EQ(model->cropPreset(), CropPreset::free);
    // A drag that leaves 12 pixels across snaps back to the crop before it.
    const QRectF before = model->selection().crop;
    overlay->press({20, 20});
    overlay->moveTo({22.4, 200});
    overlay->release();
    expectRect(model->selection().crop, before);
    // Moved against the right edge: stops there with its size kept.
    overlay->press({200, 100});
    overlay->moveTo({600, 100});
    overlay->release();
    expectRect(model->selection().crop, QRectF(0.5, before.y(), 0.5, before.height()));
}

TEST_F(EditorViewsTest, TheCropHandlesOnThePicturesEdgesShowWhole)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    model->setCrop(QRectF(0, 0, 0.5, 1));
    auto window = editor(EditorContext{true, false, false}, QSize(900, 600));
    const auto* overlay = window->findChild<CropOverlay*>();
    ASSERT_NE(overlay, nullptr);
    const QRectF picture = view->preview()->videoRect();
    // The overlay reaches past the picture on every side by half a handle and its shadow, inside the preview.
    EXPECT_EQ(overlay->geometry(), CropOverlay::frameFor(picture));
    EXPECT_TRUE(view->preview()->rect().contains(overlay->geometry()));
    QImage image(overlay->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const_cast<CropOverlay*>(overlay)->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The top-left handle sits on the picture's corner: its outer half, past the picture, is drawn too.
    const int r = CropOverlay::reach;
    for (const QPoint outside : {QPoint(r - 5, r), QPoint(r, r - 5)}) {
        SCOPED_TRACE(outside.x() * 100 + outside.y());
        EXPECT_GT(qAlpha(image.pixel(outside)), 200);
    }
    // The bottom-left one as well, on the picture's lower edge.
    EXPECT_GT(qAlpha(image.pixel(r, overlay->height() - r + 4)), 200);
}

TEST_F(EditorViewsTest, TheTransportBarPutsTheCropShapeBelowWhenTheHintNeedsTheRoom)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    model->setEnd(5.2);
    model->setStart(1.4);
    for (const int width : {900, 950, 1060, 1400}) {
        SCOPED_TRACE(width);
        auto window = editor(EditorContext{true, false, false}, QSize(width, 680));
        TransportBar* bar = view->transport();
        const auto* hint = bar->findChildren<ToolKit::FrostLabel*>().value(1);
        ASSERT_NE(hint, nullptr);
        ASSERT_EQ(hint->text(), bar->selectedShown());
        // The hint is whole, on one line, and nothing of the bar overlaps or leaves it.
        EXPECT_EQ(hint->linesAt(hint->width()), QStringList{hint->text()});
        const QRect crop = bar->cropPicker()->geometry();
        EXPECT_TRUE(bar->rect().contains(crop));
        EXPECT_FALSE(crop.intersects(hint->geometry()));
        EXPECT_EQ(bar->cropBelowAt(bar->width()), crop.top() > hint->geometry().top());
        EXPECT_EQ(crop.right(), bar->rect().right()) << "the shapes keep to the trailing edge";
        EXPECT_GE(bar->height(), bar->heightForWidth(bar->width()));
        if (width >= 1400) {
            EXPECT_FALSE(bar->cropBelowAt(bar->width())) << "with room, one line";
        }
        if (width == 900) {
            EXPECT_TRUE(bar->cropBelowAt(bar->width()));
        }
    }
    // The crop shapes still pick from their own line.
    auto window = editor(EditorContext{true, false, false}, QSize(900, 600));
    TransportBar* bar = view->transport();
    const QList<QRectF> segments = bar->cropPicker()->segmentRects(bar->cropPicker()->width());
    QTest::mouseClick(bar->cropPicker(), Qt::LeftButton, {}, segments.at(4).center().toPoint());
    EXPECT_EQ(model->cropPreset(), CropPreset::square);
}

TEST_F(EditorViewsTest, TheSizeWarningShowsItsTriangle)
{
    makeModel();
    model->didLoad(clipOf(1920, 1080, 12, 30, true));
    model->stage(estimated(SizeEstimate::ready(10'000'001)));
    auto window = editor();
    ExportPanel* panel = view->exportPanel();
    ASSERT_FALSE(panel->warningText().isEmpty());
    ASSERT_TRUE(panel->warningLine()->isVisible());
    const auto* triangle = panel->warningLine()->findChild<ToolKit::FrostSymbol*>(QStringLiteral("warningSymbol"));
    ASSERT_NE(triangle, nullptr);
    EXPECT_TRUE(triangle->isVisible());
    EXPECT_EQ(triangle->name(), QStringLiteral("exclamationmark.triangle.fill"));
    const auto* words = panel->warningLine()->findChild<ToolKit::FrostLabel*>();
    ASSERT_NE(words, nullptr);
    EXPECT_LT(triangle->geometry().right(), words->geometry().left()) << "the triangle, then the words";
    EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    model->stage(estimated(SizeEstimate::ready(10'000'000)));
    EXPECT_FALSE(panel->warningLine()->isVisible());
}

TEST_F(EditorViewsTest, ADropOpensTheFirstFileAndIsRefusedDuringAnExport)
{
    makeModel();
    auto window = editor();
    EXPECT_FALSE(view->acceptDrop({}));
    EXPECT_EQ(view->emptyTitle(), QStringLiteral("Drop a video here"));
    EXPECT_TRUE(view->acceptDrop({QUrl::fromLocalFile("/nonexistent/a.mov"), QUrl::fromLocalFile("/nonexistent/b.mov")}));
    EXPECT_EQ(view->emptyTitle(), QStringLiteral("Opening…"));
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    EXPECT_EQ(model->problem(), QStringLiteral("“a.mov” couldn't be opened. It may not be a video, or it may be damaged."));
    EXPECT_EQ(view->emptyTitle(), QStringLiteral("Drop a video here"));

    // During an export a drop is refused.
    auto release = std::make_shared<QSemaphore>(0);
    model.reset();
    makeModel(false, [release](const ClipModel::Work&, const QString&, const ClipModel::Progress&,
                               const std::atomic_bool* cancel) -> VideoResult<ClipModel::Product> {
        while (!release->tryAcquire(1, 5))
            if (cancel->load())
                return VideoFailure::cancelled();
        return VideoFailure::cancelled();
    });
    model->didLoad(clipOf(320, 180, 4, 30));
    auto busy = editor();
    model->startExport(QUrl::fromLocalFile(QStringLiteral("/nonexistent/out.gif")));
    EXPECT_FALSE(view->acceptDrop({QUrl::fromLocalFile("/nonexistent/c.mov")}));
    EXPECT_FALSE(model->isLoading());
    release->release();
    ASSERT_TRUE(waitUntil([&] { return !model->exportState().isRunning(); }));
}

TEST_F(EditorViewsTest, TheEmbeddedPreviewFillsItsPane)
{
    std::unique_ptr<QWidget> preview(LoopraTool::embeddedPreview());
    ASSERT_TRUE(preview);
    preview->resize(950, 700);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    picture(preview.get(), QStringLiteral("embedded.png"));
}

} // namespace
