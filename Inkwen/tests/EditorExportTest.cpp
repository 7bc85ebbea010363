#include "Inkwen/Editor/EditorPanels.h"
#include "Inkwen/Views/Sidebar.h"
#include "Inkwen/tests/EditorFixture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Digest/Sha256.h"
#include "TestSupport/HeldClipboard.h"
#include "TestSupport/TestPictures.h"
#include "ToolKit/Design/Controls/FrostButton.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Inkwen;
using InkwenTest::EditorFixture;

namespace {

// Answers the save panel from a script and counts the questions.
class ScriptedPanels : public EditorPanels {
public:
    QList<std::optional<SaveChoice>> saves;
    QList<bool> anotherName;
    int alerts = 0;
    ExportFormat offered = ExportFormat::png;

    std::optional<QUrl> chooseFile(const QStringList&) override { return std::nullopt; }
    std::optional<SaveChoice> chooseSaveTarget(const QString&, const QString&, ExportFormat selected) override
    {
        offered = selected;
        return saves.isEmpty() ? std::nullopt : saves.takeFirst();
    }
    bool chooseAnotherName(const QString&, const QString&) override
    {
        ++alerts;
        return anotherName.isEmpty() ? false : anotherName.takeFirst();
    }
};

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? Platform::Sha256::of(file.readAll()) : QByteArray();
}

class EditorExport : public EditorFixture {
protected:
    QTemporaryDir folder;
    Platform::MemoryClipboard clipboard;

    QString openFile(const QString& name)
    {
        QImage image(120, 80, QImage::Format_RGBA8888);
        image.fill(QColor(30, 120, 200));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(TestSupport::writeFile(path, TestSupport::encoded(image, "png")));
        EXPECT_TRUE(editor->open(QUrl::fromLocalFile(path)));
        return path;
    }
};

} // namespace

TEST_F(EditorExport, CropApplies)
{
    openPicture(800, 600);
    editor->pick(EditorTool::crop);
    stroke({{0, 0}, {800, 600}});
    EXPECT_FALSE(editor->applyCrop()) << "the whole picture";
    EXPECT_FALSE(editor->cropRect());
    EXPECT_EQ(editor->tool(), EditorTool::crop);
    stroke({{100, 50}, {740, 530}});
    editor->zoomTo(2);
    ASSERT_TRUE(editor->applyCrop());
    EXPECT_EQ(editor->tool(), EditorTool::select);
    EXPECT_EQ(editor->zoom(), ZoomMode::fitted());
    EXPECT_EQ(editor->notice(), u"Cropped to 640 × 480 px");
    EXPECT_FALSE(editor->applyCrop()) << "no rectangle chosen";
}

TEST_F(EditorExport, EscapeBacksOutOneThingAtATime)
{
    openPicture();
    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->startText({200, 200});
    editor->setEditingText(QStringLiteral("Kept"));
    editor->escape();
    EXPECT_FALSE(editor->editing());
    EXPECT_EQ(sheet().marks.last().text, u"Kept") << "typing is kept as a mark";

    editor->pick(EditorTool::rectangle);
    editor->press(at({100, 100}));
    editor->drag(at({150, 150}));
    const qsizetype steps = undoSteps();
    editor->escape();
    EXPECT_EQ(sheet().marks.size(), 2) << "the gesture is undone";
    EXPECT_EQ(undoSteps(), steps);

    editor->pick(EditorTool::crop);
    stroke({{10, 10}, {100, 100}});
    editor->select(id);
    editor->escape();
    EXPECT_FALSE(editor->cropRect());
    EXPECT_TRUE(editor->selection());
    editor->escape();
    EXPECT_FALSE(editor->selection());
}

TEST_F(EditorExport, NudgesOfOneMarkAreOneStep)
{
    openPicture(400, 300, 2);
    const qint64 a = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    const qint64 b = draw(EditorTool::rectangle, {{100, 100}, {180, 180}});
    editor->select(a);
    const qsizetype steps = undoSteps();
    for (int i = 0; i < 5; ++i)
        editor->nudge(1, 0);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(sheet().mark(a)->points[0], QPointF(20, 10)) << "a point is unit pixels";
    editor->select(b);
    editor->nudge(0, 1);
    editor->select(a);
    editor->nudge(10, 0);
    EXPECT_EQ(undoSteps(), steps + 3);
    EXPECT_EQ(sheet().mark(a)->points[0], QPointF(40, 10)) << "Shift nudges ten points";
    editor->undo();
    EXPECT_EQ(sheet().mark(a)->points[0], QPointF(20, 10));
}

TEST_F(EditorExport, Zoom)
{
    openPicture(1600, 1000);
    editor->zoomTo(20);
    EXPECT_EQ(editor->zoom(), ZoomMode::fixed(8));
    editor->zoomTo(0.01);
    EXPECT_EQ(editor->zoom(), ZoomMode::fixed(0.1));
    editor->zoomTo(1);
    const QPointF anchor(200, 150);
    const QPointF under = editor->transform(editor->viewport()).toPicture(anchor);
    editor->zoomTo(2, anchor);
    const QPointF after = editor->transform(editor->viewport()).toPicture(anchor);
    EXPECT_NEAR(after.x(), under.x(), 1e-9);
    EXPECT_NEAR(after.y(), under.y(), 1e-9);

    openPicture(4000, 3000, 2);
    editor->setViewport(QSizeF(1000, 800));
    EXPECT_EQ(editor->zoomPercent(), u"48%");
}

TEST_F(EditorExport, CopyNowWritesPngAndTiff)
{
    editor->copyNow(clipboard);
    EXPECT_EQ(clipboard.changeCount(), 0) << "nothing open, nothing copied";
    openPicture(120, 90, 2);
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    ASSERT_TRUE(editor->hasUnsavedChanges());
    editor->copyNow(clipboard);
    EXPECT_EQ(clipboard.changeCount(), 1);
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("image/png")));
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("image/tiff")));
    EXPECT_EQ(editor->cleanRevision(), sheet().revision);
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(editor->notice(), u"Copied 120 × 90 px picture");
    const auto back = Picture::fromData(clipboard.data(QStringLiteral("image/png")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->unit, 2);
}

// The desktop answers whether the clipboard is ours only once the X
// server lets it: until then the picture is neither called copied nor
// counted as saved, and a clipboard another program took meanwhile says so.
TEST_F(EditorExport, CopiedOnlyOnceTheClipboardIsOurs)
{
    const struct {
        const char* name;
        bool background;
        bool taken;
        const char16_t* notice;
        bool unsaved;
    } cases[] = {
        {"rendered here, taken", false, false, u"Copied 120 × 90 px picture", false},
        {"rendered here, kept by another program", false, true, u"Couldn't copy the picture.", true},
        {"rendered in the background, taken", true, false, u"Copied 120 × 90 px picture", false},
        {"rendered in the background, kept by another program", true, true, u"Couldn't copy the picture.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::HeldClipboard held;
        openPicture(120, 90);
        draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
        editor->clearNotice();
        if (c.background) {
            editor->copy(held);
            // The rendering's end comes back as an event of the main thread.
            while (held.held() == 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            editor->copyNow(held);
        }
        ASSERT_EQ(held.held(), 1);
        EXPECT_FALSE(editor->notice().value_or(QString()).startsWith(u"Copied")) << "not yet copied";
        EXPECT_TRUE(editor->hasUnsavedChanges());
        EXPECT_EQ(held.changeCount(), 0);
        held.release(c.taken);
        EXPECT_EQ(editor->notice(), QString::fromUtf16(c.notice));
        EXPECT_EQ(editor->hasUnsavedChanges(), c.unsaved);
        EXPECT_EQ(held.formats().contains(QStringLiteral("image/png")), !c.taken);
    }
}

// The clipboard answers once the X server lets it, which may be long after
// the press's "Copying…" has gone: the notice the answer brings has its
// whole time from the answer however late it comes, and the answer to an
// older press never overrides what a later press says, as a person sees
// pressing Copy.
TEST_F(EditorExport, ACopysNoticeFollowsTheClipboardsAnswerForTheLatestPress)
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
        openPicture(120, 90);
        draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
        editor->clearNotice();
        Sidebar sidebar(editor.get(), false, &held);
        sidebar.show();
        ToolKit::FrostButton* copy = nullptr;
        for (ToolKit::FrostButton* button : sidebar.findChildren<ToolKit::FrostButton*>())
            if (button->title() == u"Copy")
                copy = button;
        ASSERT_NE(copy, nullptr);
        for (int i = 0; i < c.presses; ++i) {
            QTest::mouseClick(copy, Qt::LeftButton);
            // The rendering's end comes back as an event of the main thread.
            const QDeadlineTimer bound(30000);
            while (held.held() <= i && !bound.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        ASSERT_EQ(held.held(), c.presses);
        scheduler.advance(c.answeredAfter);
        const std::optional<QString> before = editor->notice();
        for (int i = 1; i < c.presses; ++i) {
            held.releaseOne();
            EXPECT_EQ(editor->notice(), before) << "an older press's answer overrode the latest press's notice";
        }
        held.releaseOne();
        EXPECT_EQ(editor->notice(), u"Copied 120 × 90 px picture");
        EXPECT_FALSE(editor->hasUnsavedChanges());
        scheduler.advance(Editor::noticeSeconds - 0.01);
        EXPECT_EQ(editor->notice(), u"Copied 120 × 90 px picture") << "gone before its time from the answer";
        scheduler.advance(0.02);
        EXPECT_FALSE(editor->notice().has_value());
    }
}

TEST_F(EditorExport, BackgroundCopies)
{
    openPicture(120, 90);
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->copy(clipboard);
    EXPECT_EQ(editor->notice(), u"Copying…");
    QSignalSpy spy(editor.get(), &Editor::changed);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(editor->notice(), u"Copied 120 × 90 px picture");
    EXPECT_FALSE(editor->hasUnsavedChanges());

    // A copy that finishes after another picture was opened leaves it unsaved.
    editor->copy(clipboard);
    openPicture(60, 40);
    draw(EditorTool::rectangle, {{10, 10}, {50, 30}});
    const qint64 clean = editor->cleanRevision();
    QSignalSpy later(editor.get(), &Editor::changed);
    editor->waitForExports();
    ASSERT_TRUE(later.wait(10000));
    EXPECT_EQ(editor->cleanRevision(), clean);
    EXPECT_TRUE(editor->hasUnsavedChanges());
}

TEST_F(EditorExport, TheOpenedFileIsNeverWritten)
{
    const QString shot = openFile(QStringLiteral("shot.png"));
    draw(EditorTool::rectangle, {{10, 10}, {80, 60}});
    const auto before = digestOf(shot);
    ASSERT_TRUE(QFile::link(shot, folder.filePath(QStringLiteral("link.png"))));
    ASSERT_EQ(::link(QFile::encodeName(shot).constData(), QFile::encodeName(folder.filePath(QStringLiteral("hard.png"))).constData()), 0);
    for (const char* name : {"shot.png", "link.png", "hard.png", "sub/../shot.png"}) {
        const auto result = editor->save(QUrl::fromLocalFile(folder.path() + u'/' + QString::fromLatin1(name)), ExportFormat::png);
        ASSERT_TRUE(std::holds_alternative<SaveError>(result)) << name;
        EXPECT_EQ(std::get<SaveError>(result), SaveError::wouldReplaceOriginal()) << name;
        EXPECT_EQ(editor->notice(), u"That is the original. Choose another name to keep it as it was.");
    }
    EXPECT_EQ(digestOf(shot), before);
    EXPECT_TRUE(editor->hasUnsavedChanges());

    const QUrl other = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Shot.png")));
    const auto saved = editor->save(other, ExportFormat::png);
    ASSERT_TRUE(std::holds_alternative<QUrl>(saved));
    EXPECT_EQ(editor->notice(), u"Saved Shot.png");
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(digestOf(shot), before);
}

TEST_F(EditorExport, SaveAsRemembersTheFormatAndAsksAgainForTheOriginal)
{
    const QString shot = openFile(QStringLiteral("shot.png"));
    auto panels = std::make_shared<ScriptedPanels>();
    editor->setPanels(panels);
    const QUrl copy = QUrl::fromLocalFile(folder.filePath(QStringLiteral("copy.jpg")));
    panels->saves = {EditorPanels::SaveChoice{QUrl::fromLocalFile(shot), ExportFormat::jpeg},
                     EditorPanels::SaveChoice{copy, ExportFormat::jpeg}};
    panels->anotherName = {true};
    EXPECT_TRUE(editor->saveAs());
    EXPECT_EQ(panels->alerts, 1);
    EXPECT_EQ(store->values.value(QStringLiteral("exportFormat")), QVariant(QStringLiteral("jpeg")));
    EXPECT_TRUE(QFileInfo::exists(copy.toLocalFile()));

    panels->saves = {EditorPanels::SaveChoice{QUrl::fromLocalFile(shot), ExportFormat::png}};
    panels->anotherName = {false};
    EXPECT_FALSE(editor->saveAs());
    EXPECT_EQ(panels->offered, ExportFormat::jpeg);
    EXPECT_EQ(store->values.value(QStringLiteral("exportFormat")), QVariant(QStringLiteral("png")))
        << "remembered even when the save is refused";
}

TEST_F(EditorExport, DragOutFiles)
{
    EXPECT_FALSE(editor->dragFile(folder.filePath(QStringLiteral("drags"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("drags"))));

    openFile(QStringLiteral("shot.png"));
    draw(EditorTool::rectangle, {{10, 10}, {80, 60}});
    const QString drags = folder.filePath(QStringLiteral("drags"));
    const auto first = editor->dragFile(drags);
    const auto second = editor->dragFile(drags);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(first->file.toLocalFile()).fileName(), u"shot (marked up).png");
    EXPECT_EQ(QDir(drags).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);

    editor->setDraggingOut(true);
    editor->finishDragOut(first->job, false);
    EXPECT_FALSE(editor->isDraggingOut());
    EXPECT_TRUE(editor->hasUnsavedChanges()) << "a cancelled drop saves nothing";
    editor->finishDragOut(first->job, true);
    EXPECT_FALSE(editor->hasUnsavedChanges());

    openPicture(50, 50, 1, std::nullopt);
    draw(EditorTool::rectangle, {{10, 10}, {40, 40}});
    const auto pasted = editor->dragFile(drags);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(QFileInfo(pasted->file.toLocalFile()).fileName(), u"Pasted picture (marked up).png");
    editor->finishDragOut(first->job, true);
    EXPECT_TRUE(editor->hasUnsavedChanges()) << "a drop of another picture changes nothing";
}
