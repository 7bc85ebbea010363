#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Views/CanvasPane.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Views/Sidebar.h"
#include "Inkwen/Window/Controller.h"
#include "Inkwen/tests/EditorFixture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/App/Sanitizers.h"
#include "Platform/Image/ImageLoad.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/CutPictures.h"
#include "TestSupport/DropFiles.h"
#include "TestSupport/FileDialogAnswer.h"
#include "TestSupport/WindowOpening.h"
#include "ToolKit/Design/Controls/FrostButton.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Inkwen;
using TestSupport::CutWay;

namespace {

// The editor's own window, as its controller shows it, with every notice it
// showed kept.
class EditorWindowFiles : public InkwenTest::EditorFixture {
protected:
    Platform::MemoryClipboard clipboard;
    std::unique_ptr<Controller> controller;
    QStringList notices;

    void SetUp() override
    {
        controller = std::make_unique<Controller>(
            editor.get(), [](std::function<void()>) { return true; }, [] {}, &clipboard);
        controller->tidiesDragFolder = false;
        controller->start();
        controller->showMainWindow();
        QObject::connect(editor.get(), &Editor::changed, editor.get(), [this] {
            if (editor->notice() && (notices.isEmpty() || notices.last() != *editor->notice()))
                notices << *editor->notice();
        });
    }
    void TearDown() override { controller->stop(); }

    ContentView& view() const { return *controller->window()->findChild<ContentView*>(); }

    // The item of the window's own menu bar.
    QAction* menuItem(const QString& menu, const QString& item) const
    {
        for (QAction* top : controller->window()->findChild<QMenuBar*>()->actions())
            if (top->text() == menu && top->menu())
                for (QAction* action : top->menu()->actions())
                    if (action->text() == item)
                        return action;
        return nullptr;
    }

    // Opens the file from File > Open…, answering the open panel; whether the
    // panel was shown.
    bool openFromTheMenu(const QString& path)
    {
        TestSupport::FileDialogAnswer answer(path);
        menuItem(QStringLiteral("File"), QStringLiteral("Open…"))->trigger();
        return answer.shown() == 1;
    }

    // Until the editor has a picture or said something.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return editor->document().has_value() || !notices.isEmpty(); }, 30000);
    }

    // Presses "Save…" as a person would and answers the save panel with the
    // path, doing `meanwhile` once the panel is up; how many panels showed.
    int pressSave(const QString& path, std::function<void()> meanwhile = {})
    {
        TestSupport::FileDialogAnswer answer(path, std::move(meanwhile));
        QTest::mouseClick(view().sidebar()->button(QStringLiteral("Save…")), Qt::LeftButton);
        return answer.shown();
    }
};

} // namespace

// A picture cut to 40 % (a copy that stopped part-way), or cut by another
// program once the editor has it open and before its pixels are read, is
// refused as it is opened, in the words the editor has for a picture it
// cannot read, as every notch job refuses it: no picture is put in place,
// so none can be saved as "Saved" with its missing part left blank.
TEST_F(EditorWindowFiles, ACutPictureIsRefusedWhenOpenedAndNothingIsSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string notCut;
    const auto whole = [&](const char*, const QImage& drawn, const QString& path) {
        editor->clearNotice();
        notices.clear();
        ASSERT_TRUE(TestSupport::dropFiles(&view(), {QUrl::fromLocalFile(path)}));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(editor->document().has_value()) << notices.join(u'\n').toStdString();
        EXPECT_EQ(sheet().picture.pixelSize(), drawn.size());
        EXPECT_TRUE(view().sidebar()->button(QStringLiteral("Save…"))->isEnabled());
        editor->closePicture();
    };
    const auto cut = [&](const char*, TestSupport::CutPicture& picture, CutWay way) {
        // What the last file made the editor say is gone.
        editor->clearNotice();
        notices.clear();

        QString refusal = QStringLiteral("Inkwen can't read that as a picture.");
        if (way == CutWay::openedFromTheMenu) {
            ASSERT_TRUE(openFromTheMenu(picture.path));
            refusal = QStringLiteral("Inkwen can't read “%1” as a picture.").arg(picture.name);
        } else {
            ASSERT_TRUE(TestSupport::dropFiles(&view(), {QUrl::fromLocalFile(picture.path)}));
        }
        ASSERT_TRUE(settled());
        EXPECT_FALSE(editor->document().has_value()) << "no picture is put in place from a cut file";
        EXPECT_EQ(notices.value(0).toStdString(), refusal.toStdString());
        EXPECT_EQ(view().canvasPane()->noticeText().toStdString(), refusal.toStdString()) << "shown in the window";
        EXPECT_FALSE(view().sidebar()->button(QStringLiteral("Save…"))->isEnabled());

        const QString saved = folder.filePath(picture.name + QStringLiteral(" (marked up).png"));
        EXPECT_EQ(pressSave(saved), 0) << "no save panel without a picture";
        EXPECT_FALSE(QFileInfo::exists(saved));
        for (const QString& notice : notices)
            EXPECT_FALSE(notice.startsWith(QStringLiteral("Saved"))) << notice.toStdString();
        // The next file meets an editor without a picture, as this one did.
        editor->closePicture();
    };
    TestSupport::throughCutPictures(folder, &notCut, whole, cut);
    if (HasFatalFailure())
        return;
    if (!notCut.empty())
        GTEST_SKIP() << "no file was cut once opened: " << notCut;
}

// A save into a folder that was removed while the save panel was up (by the
// file manager, another program) says that the folder is missing, naming
// it, rather than that the file is; nothing is made, and the marks still
// count as unsaved.
TEST_F(EditorWindowFiles, ASaveIntoAFolderThatIsGoneSaysTheFolderIsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("Dashboard.png"));
    ASSERT_TRUE(TestSupport::writeFile(picture, TestSupport::encoded(TestSupport::rowsOfDetail(160, 120), "png")));
    ASSERT_TRUE(TestSupport::dropFiles(&view(), {QUrl::fromLocalFile(picture)}));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(editor->document().has_value()) << notices.join(u'\n').toStdString();
    draw(EditorTool::rectangle, {{10, 10}, {80, 60}});
    ASSERT_TRUE(editor->hasUnsavedChanges());

    const QString shots = folder.filePath(QStringLiteral("Shots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString target = shots + QStringLiteral("/Dashboard (marked up).png");
    EXPECT_EQ(pressSave(target, [&] { ASSERT_TRUE(QDir(shots).removeRecursively()); }), 1);
    EXPECT_EQ(editor->notice().value_or(QString()).toStdString(), "Couldn't save: The folder “Shots” isn't there any more.");
    EXPECT_EQ(view().canvasPane()->noticeText(), editor->notice().value_or(QString())) << "shown in the window";
    EXPECT_FALSE(QFileInfo::exists(shots));
    EXPECT_TRUE(editor->hasUnsavedChanges());

    // The same save where the folder is: saved.
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_EQ(pressSave(target), 1);
    EXPECT_EQ(editor->notice().value_or(QString()).toStdString(), "Saved Dashboard (marked up).png");
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_FALSE(editor->hasUnsavedChanges());
}

// A 10,000 x 10,000 picture in a BMP of 820 KB (4-bit runs) is within the
// pixel limit the jobs keep. Dropped on the editor, in a fresh process, it
// is opened at its size and the window drawn with it, and the process holds
// at most 1,500 MB at its peak; or it is refused in the words that name the
// limit, as the jobs say it, within the same memory.
TEST_F(EditorWindowFiles, AHugePictureInASmallFileOpensWithinItsMemory)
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
            if (!TestSupport::dropFiles(&view(), {QUrl::fromLocalFile(path)}))
                return std::string("the drop was not taken");
            const bool settled = QTest::qWaitFor([&] { return editor->document().has_value() || !notices.isEmpty(); },
                                                 240'000 * Platform::Sanitizers::slowdown);
            if (!settled)
                return std::string("the window never settled");
            controller->window()->grab();
            return TestSupport::WindowOpening::taken(editor->document() ? sheet().picture.image : QImage(),
                                                     notices.join(u'\n'), TestSupport::runLengthBmpColour)
                .encoded();
        },
        {}, std::chrono::seconds(300 * Platform::Sanitizers::slowdown));
    TestSupport::expectOpenedWithin(child, ceiling, QSize(side, side));
}
