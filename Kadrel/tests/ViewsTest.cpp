#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/Checkerboard.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Views/ControlsPane.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "Kadrel/Views/PreviewPane.h"
#include "Kadrel/Views/Swatch.h"
#include "Kadrel/Views/SliderText.h"
#include "Kadrel/tests/ModelDoubles.h"
#include "Kadrel/tests/TestShots.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "Platform/Time/ManualScheduler.h"
#include "TestSupport/HeldClipboard.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostKey.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"
#include "ToolKit/Design/Messages/FrostNoticePill.h"
#include "ToolKit/Snapshot/Snapshotting.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <optional>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

class ViewsTest : public ::testing::Test {
protected:
    Platform::ManualScheduler scheduler;
    Platform::MemoryClipboard clipboard;
    std::shared_ptr<ScriptedPanels> panels = std::make_shared<ScriptedPanels>();
    std::unique_ptr<AppModel> model = [this] {
        AppModel::Services services;
        services.defaults = std::make_shared<ToolKit::MemoryDefaults>();
        services.scheduler = &scheduler;
        services.clipboard = &clipboard;
        services.panels = panels;
        services.renderQueue = std::make_shared<HeldQueue>();
        services.exportQueue = std::make_shared<HeldQueue>();
        services.loadQueue = std::make_shared<HeldQueue>();
        return std::make_unique<AppModel>(false, services);
    }();

    void set(const std::function<void(FrameSettings&)>& edit)
    {
        FrameSettings settings = model->settings();
        edit(settings);
        model->setSettings(settings);
    }
};

QStringList labelsIn(const QWidget* widget)
{
    QStringList texts;
    for (const auto* label : widget->findChildren<ToolKit::FrostLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

TEST_F(ViewsTest, ResetButtonFollowsTheDefaults)
{
    ControlsPane pane(model.get(), false);
    EXPECT_FALSE(pane.resetButton()->isEnabled());
    set([](FrameSettings& s) { s.shadow = 0.7; });
    EXPECT_TRUE(pane.resetButton()->isEnabled());
    pane.resetButton()->click();
    EXPECT_EQ(model->settings(), FrameSettings());
    EXPECT_FALSE(pane.resetButton()->isEnabled());
    EXPECT_EQ(pane.sliders()[2]->slider()->value(), 0.5);
}

TEST_F(ViewsTest, OutputButtonsAndSubtitleFollowTheScreenshot)
{
    ControlsPane pane(model.get(), false);
    EXPECT_FALSE(pane.buttons()->isEnabled());
    EXPECT_EQ(pane.header()->subtitle(), u"Add a screenshot to copy or save it");
    model->loadNow(shotOf(filled(60, 40, Qt::red)));
    EXPECT_TRUE(pane.buttons()->isEnabled());
    EXPECT_EQ(pane.header()->subtitle(), u"Drag the preview out, or copy it");
    pane.copyButton()->click();
    EXPECT_EQ(model->notice(), u"Copying…");
}

// The clipboard answers once the X server lets it, which may be long after
// the press's "Copying…" has gone: the notice the answer brings has its
// whole time from the answer however late it comes, and the answer to an
// older press never overrides what a later press says, as a person sees
// pressing Copy.
TEST_F(ViewsTest, ACopysNoticeFollowsTheClipboardsAnswerForTheLatestPress)
{
    const struct {
        const char* name;
        int presses;
        double answeredAfter;  // seconds after the last press
    } cases[] = {
        {"answered before the press's notice goes", 1, 0.5},
        {"answered after it has gone", 1, 3.0},
        {"pressed twice, the first answered while the second waits", 2, 0.5},
        {"pressed twice, answered after the notice has gone", 2, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::HeldClipboard held;
        auto exports = std::make_shared<HeldQueue>();
        AppModel::Services services;
        services.defaults = std::make_shared<ToolKit::MemoryDefaults>();
        services.scheduler = &scheduler;
        services.clipboard = &held;
        services.renderQueue = std::make_shared<HeldQueue>();
        services.exportQueue = exports;
        services.loadQueue = std::make_shared<HeldQueue>();
        AppModel copying(false, services);
        copying.loadNow(shotOf(filled(60, 40, Qt::red)));
        const QSize size = copying.fullSizeImage()->image.size();
        const QString copied = QStringLiteral("Copied %1 × %2 px image").arg(size.width()).arg(size.height());
        ControlsPane pane(&copying, false);
        pane.show();
        for (int i = 0; i < c.presses; ++i) {
            QTest::mouseClick(pane.copyButton(), Qt::LeftButton);
            // Rendered, and handed to the clipboard.
            exports->runAll();
            scheduler.flush();
        }
        ASSERT_EQ(held.held(), c.presses);
        scheduler.advance(c.answeredAfter);
        const std::optional<QString> before = copying.notice();
        EXPECT_NE(before, copied) << "called copied before the clipboard said";
        for (int i = 1; i < c.presses; ++i) {
            held.releaseOne();
            EXPECT_EQ(copying.notice(), before) << "an older press's answer overrode the latest press's notice";
        }
        held.releaseOne();
        EXPECT_EQ(copying.notice(), copied);
        scheduler.advance(AppModel::noticeSeconds - 0.01);
        EXPECT_EQ(copying.notice(), copied) << "gone before its time from the answer";
        scheduler.advance(0.02);
        EXPECT_FALSE(copying.notice().has_value());
    }
}

TEST_F(ViewsTest, SolidSwatchesAndAnyColour)
{
    set([](FrameSettings& s) {
        s.backgroundKind = BackgroundKind::solid;
        s.solidHex = QStringLiteral("#0a84ff");
    });
    ControlsPane pane(model.get(), false);
    EXPECT_EQ(pane.kindPages()->currentIndex(), 1);
    ASSERT_EQ(pane.solidSwatches().size(), 9);
    QStringList selected;
    for (const Swatch* swatch : pane.solidSwatches())
        if (swatch->isSelected())
            selected << swatch->name();
    EXPECT_EQ(selected, QStringList{QStringLiteral("#0A84FF")});

    panels->colour = QColor::fromRgbF(1.0f, 0.5f, 0.0f);
    pane.anyColour()->click();
    EXPECT_EQ(model->settings().solidHex, u"#FF8000");
    for (const Swatch* swatch : pane.solidSwatches())
        EXPECT_FALSE(swatch->isSelected()) << swatch->name().toStdString();
}

TEST_F(ViewsTest, SliderSliderTexts)
{
    const std::tuple<QString (*)(double), double, const char*> cases[] = {
        {&SliderText::shadow, 0.005, "Off"}, {&SliderText::shadow, 0.01, "1%"},  {&SliderText::points, 0.4, "Off"},
        {&SliderText::points, 0.5, "1 pt"},  {&SliderText::points, 12, "12 pt"}, {&SliderText::percent, 0.125, "13%"},
        {&SliderText::percent, 0.08, "8%"}};
    for (const auto& [text, value, expected] : cases)
        EXPECT_EQ(text(value), QString::fromLatin1(expected)) << value;

    ControlsPane pane(model.get(), false);
    set([](FrameSettings& s) { s.padding = 0.125; });
    EXPECT_EQ(pane.sliders()[0]->valueLabel()->text(), u"13%");
    pane.sliders()[1]->slider()->setFromFraction(1);
    EXPECT_EQ(model->settings().cornerRadius, 40);
}

TEST_F(ViewsTest, BorderColourNeedsABorder)
{
    ControlsPane pane(model.get(), false);
    set([](FrameSettings& s) { s.border = 0.4; });
    EXPECT_FALSE(pane.borderColourRow()->isEnabled());
    EXPECT_EQ(pane.sliders()[4]->valueLabel()->text(), u"Off");
    set([](FrameSettings& s) { s.border = 0.5; });
    EXPECT_TRUE(pane.borderColourRow()->isEnabled());
}

TEST_F(ViewsTest, GradientGridIsTwoRowsOfSixAndKeepsTheKind)
{
    ControlsPane pane(model.get(), false);
    ASSERT_EQ(pane.gradientSwatches().size(), 12);
    auto* grid = qobject_cast<QGridLayout*>(pane.gradientSwatches().first()->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 6);
    pane.gradientSwatches()[11]->click();
    EXPECT_EQ(model->settings().gradientID, u"lagoon");
    EXPECT_EQ(model->settings().backgroundKind, BackgroundKind::gradient);
    EXPECT_TRUE(pane.gradientSwatches()[11]->isSelected());
    EXPECT_FALSE(pane.gradientSwatches()[8]->isSelected());
}

TEST_F(ViewsTest, BlurAndNoneShowTheirSentence)
{
    ControlsPane pane(model.get(), false);
    const std::pair<BackgroundKind, const char*> kinds[] = {
        {BackgroundKind::blur, "A soft, out-of-focus copy of the screenshot fills the background."},
        {BackgroundKind::none, "No background. A PNG keeps see-through corners; a JPEG fills them with white."}};
    for (const auto& [kind, sentence] : kinds) {
        set([&](FrameSettings& s) { s.backgroundKind = kind; });
        QWidget* page = pane.kindPages()->currentWidget();
        EXPECT_TRUE(labelsIn(page).contains(QString::fromUtf8(sentence)));
        EXPECT_GE(pane.kindPages()->minimumHeight(), 78);
    }
    pane.kinds()->pick(1);
    EXPECT_EQ(model->settings().backgroundKind, BackgroundKind::solid);
}

TEST_F(ViewsTest, DropZoneBeforeAnythingIsLoaded)
{
    PreviewPane pane(model.get(), MotionContext::still());
    EXPECT_FALSE(pane.showsPicture());
    const QStringList texts = labelsIn(pane.dropZone());
    for (const char* text : {"Drop a screenshot here", "PNG, JPEG, HEIC or TIFF", "or paste one with"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    const auto keys = pane.dropZone()->findChildren<ToolKit::FrostKey*>();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first()->keys(), u"Ctrl+V");
    EXPECT_EQ(pane.openButton()->title(), u"Open a File…");
    EXPECT_EQ(pane.pasteButton()->title(), u"Paste from Clipboard");
    EXPECT_LT(pane.openButton()->mapTo(&pane, QPoint()).x(), pane.pasteButton()->mapTo(&pane, QPoint()).x() + 1);
    pane.pasteButton()->click();
    EXPECT_EQ(model->notice(), u"There's no image on the clipboard.");
    model->loadNow(shotOf(filled(60, 40, Qt::red)));
    EXPECT_TRUE(pane.showsPicture());
}

TEST_F(ViewsTest, DragsOverTheContentHighlightAndTextIsNotTaken)
{
    ContentView view(model.get(), false, {}, MotionContext::still());
    view.resize(1100, 720);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))});
    const QPoint overControls(1000, 300);
    QDragEnterEvent enter(overControls, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(model->dropTargeted());
    EXPECT_TRUE(view.previewPane()->dropZone()->targeted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(model->dropTargeted());

    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent words(overControls, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &words);
    EXPECT_FALSE(words.isAccepted());
    EXPECT_FALSE(model->dropTargeted());

    model->setDraggingOut(true);
    QDragEnterEvent own(overControls, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &own);
    EXPECT_FALSE(own.isAccepted());
    EXPECT_FALSE(model->dropTargeted());
}

TEST_F(ViewsTest, LeastSizesAndMeasuring)
{
    ContentView window(model.get(), false);
    ContentView embedded(model.get(), true);
    EXPECT_EQ(window.minimumSize(), QSize(820, 572));
    EXPECT_EQ(embedded.minimumSize(), QSize(640, 460));
    EXPECT_EQ(embedded.previewPane()->minimumWidth(), 300);
    EXPECT_EQ(window.previewPane()->minimumWidth(), 460);
    EXPECT_EQ(embedded.controlsPane()->width(), 300);
    EXPECT_TRUE(embedded.controlsPane()->header()->embedded());
}

TEST(CheckerboardTest, GreySquaresWhereRowAndColumnAreOdd)
{
    QImage canvas(20, 9, QImage::Format_ARGB32);
    canvas.fill(Qt::red);
    {
        QPainter painter(&canvas);
        painter.setClipRect(QRect(0, 0, 20, 9));
        Checkerboard::paint(painter, QSizeF(20, 9));
    }
    const QRgb grey = qRgb(219, 219, 219);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(canvas.pixel(0, 0), white);
    EXPECT_EQ(canvas.pixel(9, 0), grey);
    EXPECT_EQ(canvas.pixel(17, 8), grey);
    EXPECT_EQ(canvas.pixel(18, 0), white);
    EXPECT_EQ(canvas.pixel(19, 8), white);
    EXPECT_EQ(canvas.pixel(0, 8), white);
}

TEST_F(ViewsTest, NoticeFadesOnTheClock)
{
    Platform::ManualClock clock;
    MotionContext motion;
    motion.clock = &clock;
    motion.link = std::make_shared<Platform::ManualDisplayLink>();
    PreviewPane pane(model.get(), motion);
    EXPECT_EQ(pane.noticeOpacity(), 0);
    model->showNotice(QStringLiteral("Copied"));
    clock.advance(0.09);
    EXPECT_GT(pane.noticeOpacity(), 0);
    EXPECT_LT(pane.noticeOpacity(), 1);
    clock.advance(0.1);
    EXPECT_EQ(pane.noticeOpacity(), 1);
    EXPECT_EQ(pane.noticePill()->text(), u"Copied");
    model->showNotice(QStringLiteral("Second"));
    EXPECT_EQ(pane.noticeOpacity(), 1) << "a new notice keeps the pill";
    EXPECT_EQ(pane.noticePill()->text(), u"Second");
    scheduler.advance(2.4);
    EXPECT_FALSE(model->notice().has_value());
    clock.advance(0.2);
    EXPECT_EQ(pane.noticeOpacity(), 0);

    // The accent outline shows only over a preview, over 0.15 s.
    model->setDropTargeted(true);
    EXPECT_EQ(pane.outlineOpacity(), 0);
    model->loadNow(shotOf(filled(60, 40, Qt::red)));
    clock.advance(0.075);
    EXPECT_GT(pane.outlineOpacity(), 0);
    EXPECT_LT(pane.outlineOpacity(), 1);
    clock.advance(0.08);
    EXPECT_EQ(pane.outlineOpacity(), 1);
}

namespace {

void showAt(QWidget& view, const QSize& size) { ToolKit::Snapshotting::showOffscreen(view, size); }

// Notes the height a widget has each time its window is first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QWidget* watched) : m_watched(watched) { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::optional<int> height;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!height && event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == m_watched->window())
            height = m_watched->height();
        return false;
    }

private:
    const QWidget* m_watched;
};

} // namespace

TEST_F(ViewsTest, TheEmptyDropZoneStandsAtItsOwnSizeInTheMiddleOfTheWell)
{
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "embedded" : "window");
        ContentView view(model.get(), embedded, {}, MotionContext::still());
        showAt(view, embedded ? ContentView::leastSize(true) : QSize(1100, 720));
        const PreviewPane* pane = view.previewPane();
        const ToolKit::FrostDropZone* zone = pane->dropZone();
        ASSERT_TRUE(zone->isVisible());
        const QRect shown(zone->mapTo(pane, QPoint(0, 0)), zone->size());
        EXPECT_NEAR(shown.center().x(), pane->rect().center().x(), 1);
        EXPECT_NEAR(shown.center().y(), pane->rect().center().y(), 1);
        const int own = zone->hasHeightForWidth() ? zone->heightForWidth(zone->width()) : zone->sizeHint().height();
        EXPECT_EQ(zone->height(), own) << "not stretched to the well's height";
        EXPECT_LT(zone->height(), pane->height() - 52);
        EXPECT_EQ(zone->plate()->height(), zone->height());
    }
}

TEST_F(ViewsTest, TheBorderColourRowHasItsHeightFromTheFirstPaintAtTheSmallestWindow)
{
    set([](FrameSettings& s) { s.backgroundKind = BackgroundKind::none; });
    model->loadNow(shotOf(filled(1600, 1000, Qt::red)));
    ContentView view(model.get(), false, {}, MotionContext::still());
    const ToolKit::FrostSegmented* colours = view.controlsPane()->borderColours();
    FirstPaint first(colours);
    showAt(view, QSize(820, 600));
    ASSERT_TRUE(first.height.has_value());
    EXPECT_GE(*first.height, colours->minimumSizeHint().height());
    EXPECT_EQ(colours->height(), colours->minimumSizeHint().height());
    // Switching the kind while shown keeps the row whole too.
    set([](FrameSettings& s) { s.backgroundKind = BackgroundKind::gradient; });
    showAt(view, QSize(820, 600));
    EXPECT_EQ(colours->height(), colours->minimumSizeHint().height());
}

TEST_F(ViewsTest, TheSizeLineWrapsBetweenMeasuresInANarrowPane)
{
    model->loadNow(shotOf(filled(1600, 1000, Qt::red), 2));
    ContentView view(model.get(), true, {}, MotionContext::still());
    showAt(view, ContentView::leastSize(true));
    const ToolKit::FrostLabel* line = view.previewPane()->sizeLine();
    const QStringList lines = line->linesAt(line->width());
    ASSERT_GE(lines.size(), 2) << "the pane is too narrow for one line";
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    for (const QString& shown : lines)
        EXPECT_FALSE(shown.endsWith(u'×') || shown.startsWith(u'×') || shown.startsWith(QStringLiteral("px")))
            << shown.toStdString();
    QString all = lines.join(u' ');
    all.replace(QChar(0x00A0), u' ');
    EXPECT_EQ(all.simplified(), model->statusText().simplified());
}
