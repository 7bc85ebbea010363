/*
 * Drives the drag-out view, its menu, the format picker and the save panel without a real drag
 * loop. The fixture wires an AppModel to in-memory services and gives the view a RecordingStarter,
 * so mouse events sent to the view end as recorded drags or as none. Menu actions reach the model,
 * which passes copying to the export queue and saving to the panels. The picker and save panel
 * tests need no model and call changed() directly.
 */
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Window/DragSourceView.h"
#include "ToolKit/Export/DragStarter.h"
#include "Kadrel/Window/FormatPicker.h"
#include "Kadrel/Window/SavePanel.h"
#include "Kadrel/tests/ModelDoubles.h"
#include "Kadrel/tests/TestShots.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Time/ManualScheduler.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

// Records each drag instead of running the window system's drag loop.
class RecordingStarter : public ToolKit::DragStarter {
public:
    struct Drag {
        QList<QUrl> urls;
        QSizeF pictureSize;
        QPoint hotSpot;
        // Has to be read while start() runs, because the model's flag is down again once the drag
        // is over.
        bool modelDraggingOut = false;
    };
    QList<Drag> drags;
    QPointer<AppModel> model;

    bool start(QWidget*, QMimeData* data, const QPixmap& picture, const QPoint& hotSpot) override
    {
        drags.append({data->urls(), picture.deviceIndependentSize(), hotSpot, model && model->isDraggingOut()});
        // This starter takes over the data and has to free it, after the urls have been copied
        // out.
        delete data;
        return true;
    }
};

class DragSourceTest : public ::testing::Test {
protected:
    // Services holds plain pointers to the scheduler and the clipboard. Members are destroyed in
    // reverse order, so these two, declared before the model, outlive it, and the view, declared
    // last, goes first.
    Platform::ManualScheduler scheduler;
    Platform::MemoryClipboard clipboard;
    std::shared_ptr<ScriptedPanels> panels = std::make_shared<ScriptedPanels>();
    std::shared_ptr<HeldQueue> exports = std::make_shared<HeldQueue>();
    std::unique_ptr<AppModel> model;
    std::shared_ptr<RecordingStarter> starter = std::make_shared<RecordingStarter>();
    DragSourceView view;

    void SetUp() override
    {
        AppModel::Services services;
        services.defaults = std::make_shared<ToolKit::MemoryDefaults>();
        services.scheduler = &scheduler;
        services.clipboard = &clipboard;
        services.panels = panels;
        services.renderQueue = std::make_shared<HeldQueue>();
        services.exportQueue = exports;
        services.loadQueue = std::make_shared<HeldQueue>();
        model = std::make_unique<AppModel>(false, services);
        starter->model = model.get();
        view.setModel(model.get());
        view.setStarter(starter);
        view.resize(800, 500);
    }

    // sendEvent returns after the view has handled the event, so tests can check the result at
    // once. A move reports the left button as held, even when it follows a release.
    void mouse(QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, at, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
};

} // namespace

TEST_F(DragSourceTest, OnePressStartsOneDragBeyondFourPoints)
{
    model->loadNow(Shot::fromImage(filled(300, 200, Qt::darkCyan), QStringLiteral("Screen Shot"), 2));
    mouse(QEvent::MouseButtonPress, {100, 100});
    mouse(QEvent::MouseMove, {103, 100});
    EXPECT_TRUE(starter->drags.isEmpty());
    mouse(QEvent::MouseMove, {105, 100});
    ASSERT_EQ(starter->drags.size(), 1);
    mouse(QEvent::MouseMove, {160, 140});
    EXPECT_EQ(starter->drags.size(), 1);

    const auto& drag = starter->drags.first();
    ASSERT_EQ(drag.urls.size(), 1);
    const QFileInfo file(drag.urls.first().toLocalFile());
    EXPECT_EQ(file.fileName(), u"Screen Shot framed.png");
    EXPECT_TRUE(file.exists());
    // The 800 x 500 view is scaled by 260 / 800, which makes the height 162.5. The hot spot is the
    // middle, 130 and 81.25, in whole points.
    EXPECT_EQ(drag.pictureSize, QSizeF(260, 162.5));
    EXPECT_EQ(drag.hotSpot, QPoint(130, 81));
    EXPECT_TRUE(drag.modelDraggingOut);
    EXPECT_FALSE(model->isDraggingOut());
    Exporter::clearDragFolder();
}

TEST_F(DragSourceTest, ReleaseBeforeTheThresholdCancelsThePress)
{
    model->loadNow(shotOf(filled(100, 100, Qt::red)));
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseButtonRelease, {12, 10});
    // This is 30 points from the press with the button reported as held, so no drag starts only if
    // the release made the view forget the press.
    mouse(QEvent::MouseMove, {40, 10});
    EXPECT_TRUE(starter->drags.isEmpty());
}

TEST_F(DragSourceTest, NothingToDragIsANotice)
{
    mouse(QEvent::MouseButtonPress, {10, 10});
    // The distance is enough for a drag but no picture is loaded, so the failure must show as a
    // notice.
    mouse(QEvent::MouseMove, {30, 10});
    EXPECT_TRUE(starter->drags.isEmpty());
    EXPECT_EQ(model->notice(), u"Couldn't create the image.");
}

TEST_F(DragSourceTest, PictureSizeFollowsTheView)
{
    EXPECT_EQ(DragSourceView::dragPictureSize({800, 500}), QSizeF(260, 162.5));
    // A view narrower than 260 keeps its own size, and an empty one gives an empty size.
    EXPECT_EQ(DragSourceView::dragPictureSize({200, 100}), QSizeF(200, 100));
    EXPECT_EQ(DragSourceView::dragPictureSize({0, 0}), QSizeF(0, 0));
}

TEST_F(DragSourceTest, MenuCopiesAndSaves)
{
    std::unique_ptr<QMenu> menu(view.makeMenu(nullptr));
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), u"Copy Image");
    EXPECT_EQ(actions[1]->text(), u"Save Image…");
    // Loading after the menu was built shows that the actions use the model's state when
    // triggered.
    model->loadNow(shotOf(filled(60, 40, Qt::red)));
    actions[0]->trigger();
    EXPECT_EQ(model->notice(), u"Copying…");
    EXPECT_EQ(exports->submitted, 1);
    actions[1]->trigger();
    EXPECT_EQ(panels->saveAsked, 1);
}

TEST(FormatPickerTest, OffersPngThenJpegAndReportsTheChoice)
{
    QList<ExportFormat> told;
    // Starting on JPEG must not call back, or the list of reported formats would begin with an
    // extra jpeg.
    FormatPicker picker(ExportFormat::jpeg, [&](ExportFormat format) { told.append(format); });
    ASSERT_EQ(picker.menu()->count(), 2);
    EXPECT_EQ(picker.menu()->itemText(0), u"PNG (sharpest, keeps transparency)");
    EXPECT_EQ(picker.menu()->itemText(1), u"JPEG (smaller file)");
    EXPECT_EQ(picker.menu()->currentIndex(), 1);
    picker.changed(0);
    // An index outside the list counts as PNG and is still reported.
    picker.changed(-3);
    picker.changed(1);
    EXPECT_EQ(told, (QList<ExportFormat>{ExportFormat::png, ExportFormat::png, ExportFormat::jpeg}));
    EXPECT_EQ(picker.selected(), ExportFormat::jpeg);
}

TEST(SavePanelTest, NameAndTypeFollowTheFormat)
{
    SavePanel panel(QStringLiteral("Shot framed"), ExportFormat::png);
    EXPECT_EQ(panel.defaultSuffix(), u"png");
    EXPECT_EQ(panel.format(), ExportFormat::png);
    // A choice in the picker must reach the panel's suffix and filters too. The suffix is jpg,
    // although the format's raw name is jpeg.
    panel.picker()->changed(1);
    EXPECT_EQ(panel.format(), ExportFormat::jpeg);
    EXPECT_EQ(panel.defaultSuffix(), u"jpg");
    EXPECT_TRUE(panel.nameFilters().join(u' ').contains(QStringLiteral("*.jpg")));
    EXPECT_FALSE(panel.nameFilters().join(u' ').contains(QStringLiteral("*.png")));
}
