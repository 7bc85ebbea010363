#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Views/ControlsPane.h"
#include "Kadrel/Views/PreviewPane.h"
#include "Kadrel/Window/AppDelegate.h"
#include "Kadrel/Window/MainWindow.h"
#include "Platform/App/Sanitizers.h"
#include "Platform/Image/ImageLoad.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/CutPictures.h"
#include "TestSupport/DropFiles.h"
#include "TestSupport/FileDialogAnswer.h"
#include "TestSupport/WindowOpening.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Messages/FrostNoticePill.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Kadrel;
using TestSupport::CutWay;

namespace {

// The framer's own window, as the tool shows it, with every notice it
// showed kept.
struct FramerWindow {
    std::unique_ptr<AppDelegate> delegate = [] {
        const auto suite = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.kadrel"));
        suite->removeObject(QStringLiteral("settings"));
        suite->removeObject(QStringLiteral("Kadrel.MainWindow"));
        return std::make_unique<AppDelegate>();
    }();
    QStringList notices;

    FramerWindow()
    {
        delegate->showMainWindow();
        AppModel* model = delegate->model();
        QObject::connect(model, &AppModel::noticeChanged, model, [this, model] {
            if (model->notice())
                notices << *model->notice();
        });
    }

    AppModel& model() const { return *delegate->model(); }
    MainWindow& window() const { return *qobject_cast<MainWindow*>(delegate->window()); }
    ControlsPane& controls() const { return *window().findChild<ControlsPane*>(); }

    // Until the window has taken a screenshot or said something.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return model().shot().has_value() || !notices.isEmpty(); }, 30000);
    }

    // Presses "Save…" as a person would and answers the save panel with the
    // path, doing `meanwhile` once the panel is up; a save that starts is
    // waited for to its end. How many panels showed.
    int pressSave(const QString& path, std::function<void()> meanwhile = {})
    {
        TestSupport::FileDialogAnswer answer(path, std::move(meanwhile));
        QTest::mouseClick(controls().saveButton(), Qt::LeftButton);
        if (answer.shown() && !QTest::qWaitFor([this] { return notices.last() != u"Saving…"; }, 30000))
            ADD_FAILURE() << "the save never ended";
        return answer.shown();
    }
};

} // namespace

// A picture cut to 40 % (a copy that stopped part-way), or cut by another
// program once the framer has it open and before its pixels are read, is
// refused as it is opened, in the words the framer has for a picture it
// cannot read, as every notch job refuses it: no screenshot is taken from
// it, so none can be saved as "Saved" with its missing part left blank.
// The framer's open panel offers PNG, JPEG, HEIC and TIFF; a drop takes any.
TEST(PictureFilesWindow, ACutPictureIsRefusedWhenOpenedAndNothingIsSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string notCut;
    const auto whole = [&](const char*, const QImage& drawn, const QString& path) {
        FramerWindow framer;
        ASSERT_TRUE(TestSupport::dropFiles(framer.window().content(), {QUrl::fromLocalFile(path)}));
        ASSERT_TRUE(framer.settled());
        ASSERT_TRUE(framer.model().shot().has_value()) << framer.notices.join(u'\n').toStdString();
        EXPECT_EQ(framer.model().shot()->image.size(), drawn.size());
        EXPECT_TRUE(framer.controls().saveButton()->isEnabled());
    };
    const auto cut = [&](const char* format, TestSupport::CutPicture& picture, CutWay way) {
        const bool offeredByThePanel = QList<QByteArray>{"png", "jpg", "tif", "heic"}.contains(format);
        if (way == CutWay::openedFromTheMenu && !offeredByThePanel)
            return;
        FramerWindow framer;
        QString refusal = QStringLiteral("Kadrel can't read that as an image.");
        if (way == CutWay::openedFromTheMenu) {
            TestSupport::FileDialogAnswer answer(picture.path);
            framer.delegate->action(QStringLiteral("Open…"))->trigger();
            ASSERT_EQ(answer.shown(), 1);
            EXPECT_EQ(answer.title(), u"Choose a screenshot to frame");
            refusal = QStringLiteral("Kadrel can't read “%1” as an image.").arg(picture.name);
        } else {
            ASSERT_TRUE(TestSupport::dropFiles(framer.window().content(), {QUrl::fromLocalFile(picture.path)}));
        }
        ASSERT_TRUE(framer.settled());
        EXPECT_FALSE(framer.model().shot().has_value()) << "no screenshot is taken from a cut picture";
        EXPECT_EQ(framer.notices.value(0).toStdString(), refusal.toStdString());
        EXPECT_EQ(framer.window().content()->previewPane()->noticePill()->text().toStdString(), refusal.toStdString())
            << "shown in the window";
        EXPECT_FALSE(framer.controls().saveButton()->isEnabled());

        const QString saved = folder.filePath(QStringLiteral("%1 framed.png").arg(picture.name));
        EXPECT_EQ(framer.pressSave(saved), 0) << "no save panel without a screenshot";
        EXPECT_FALSE(QFileInfo::exists(saved));
        for (const QString& notice : framer.notices)
            EXPECT_FALSE(notice.startsWith(QStringLiteral("Saved"))) << notice.toStdString();
    };
    TestSupport::throughCutPictures(folder, &notCut, whole, cut);
    if (HasFatalFailure())
        return;
    if (!notCut.empty())
        GTEST_SKIP() << "no file was cut once opened: " << notCut;
}

// A save into a folder that was removed while the save panel was up (by the
// file manager, another program) says that the folder is missing, naming
// it, rather than that the file is; nothing is made.
TEST(PictureFilesWindow, ASaveIntoAFolderThatIsGoneSaysTheFolderIsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString screenshot = folder.filePath(QStringLiteral("Dashboard.png"));
    ASSERT_TRUE(TestSupport::writeFile(screenshot, TestSupport::encoded(TestSupport::rowsOfDetail(160, 120), "png")));
    FramerWindow framer;
    ASSERT_TRUE(TestSupport::dropFiles(framer.window().content(), {QUrl::fromLocalFile(screenshot)}));
    ASSERT_TRUE(framer.settled());
    ASSERT_TRUE(framer.model().shot().has_value()) << framer.notices.join(u'\n').toStdString();

    const QString shots = folder.filePath(QStringLiteral("Shots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString target = shots + QStringLiteral("/Dashboard framed.png");
    EXPECT_EQ(framer.pressSave(target, [&] { ASSERT_TRUE(QDir(shots).removeRecursively()); }), 1);
    const QString missing = QStringLiteral("Couldn't save: The folder “Shots” isn't there any more.");
    EXPECT_EQ(framer.notices.last().toStdString(), missing.toStdString());
    EXPECT_EQ(framer.window().content()->previewPane()->noticePill()->text().toStdString(), missing.toStdString())
        << "shown in the window";
    EXPECT_FALSE(QFileInfo::exists(shots));

    // The same save where the folder is: saved.
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_EQ(framer.pressSave(target), 1);
    EXPECT_EQ(framer.notices.last().toStdString(), "Saved Dashboard framed.png");
    EXPECT_TRUE(QFileInfo(target).isFile());
}

// A 10,000 x 10,000 picture in a BMP of 820 KB (4-bit runs) is within the
// pixel limit the jobs keep. Dropped on the framer, in a fresh process, it
// is opened at its size, with its preview rendered and the window drawn,
// and the process holds at most 1,500 MB at its peak; or it is refused in
// the words that name the limit, as the jobs say it, within the same memory.
TEST(PictureFilesWindow, AHugePictureInASmallFileOpensWithinItsMemory)
{
    constexpr int side = 10'000;
    constexpr qint64 ceiling = 1'500'000'000;
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Poster.bmp"));
    if (!folder.inherited()) {
        ASSERT_TRUE(TestSupport::writeFile(path, TestSupport::runLengthBmp(side, side)));
    }
    const auto child = TestSupport::runInChild(
        [&] {
            FramerWindow framer;
            if (!TestSupport::dropFiles(framer.window().content(), {QUrl::fromLocalFile(path)}))
                return std::string("the drop was not taken");
            const bool settled =
                QTest::qWaitFor([&] { return !framer.model().preview().isNull() || !framer.notices.isEmpty(); },
                                240'000 * Platform::Sanitizers::slowdown);
            if (!settled)
                return std::string("the window never settled");
            framer.window().grab();
            return TestSupport::WindowOpening::taken(framer.model().shot() ? framer.model().shot()->image : QImage(),
                                                     framer.notices.join(u'\n'), TestSupport::runLengthBmpColour)
                .encoded();
        },
        {}, std::chrono::seconds(300 * Platform::Sanitizers::slowdown));
    TestSupport::expectOpenedWithin(child, ceiling, QSize(side, side));
}
