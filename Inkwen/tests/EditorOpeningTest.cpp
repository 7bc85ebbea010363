/*
 * Checks how pictures get into the editor, by opening a file or by a drop, and what the editor
 * then keeps, resets or reports. Opening answers at once through its return value. A drop reports
 * only that it was taken, and the result, a picture or a notice, is announced by the changed
 * signal, so these tests wait for that signal. Pictures that are refused must leave the current
 * one in place.
 */
#include "Inkwen/tests/EditorFixture.h"
#include "TestSupport/LargeHeif.h"
#include "TestSupport/TestPictures.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Inkwen;
using InkwenTest::EditorFixture;

namespace {

QByteArray png(int width, int height, QColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return TestSupport::encoded(image, "png");
}

class EditorOpening : public EditorFixture {
protected:
    QTemporaryDir folder;

    // Writes the bytes into the test's temporary folder, which is removed with the fixture, and
    // returns the local URL to open or drop.
    QUrl file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(TestSupport::writeFile(path, bytes));
        return QUrl::fromLocalFile(path);
    }

    // Drops and waits until the picture is open: it is read off the main
    // thread, and may already be back when the drop returns.
    bool dropAndWait(const QMimeData& data)
    {
        // The spy has to exist before the drop, or a signal sent during the drop would be missed
        // and the wait would run its full ten seconds.
        QSignalSpy spy(editor.get(), &Editor::changed);
        // A refused drop returns at once, as there is no result to wait for.
        if (!editor->drop(data))
            return false;
        return spy.count() > 0 || spy.wait(10000);
    }
};

} // namespace

TEST_F(EditorOpening, UnsavedMarksAreAskedAboutOnce)
{
    int asked = 0;
    bool answer = false;
    // Captures by reference, so changing answer later changes the reply; the callback may run only
    // while this test's locals live.
    editor->setConfirmReplace([&] {
        ++asked;
        return answer;
    });
    ASSERT_TRUE(editor->open(file(QStringLiteral("first.png"), png(200, 100))));
    EXPECT_EQ(asked, 0);
    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    EXPECT_TRUE(editor->hasUnsavedChanges());
    // The answer is no, so the open fails and the picture, its marks, the selection and the undo
    // steps all stay.
    EXPECT_FALSE(editor->open(file(QStringLiteral("second.png"), png(300, 100))));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor->source().name, u"first");
    EXPECT_EQ(sheet().marks.size(), 1);
    EXPECT_EQ(editor->selection(), id);
    EXPECT_EQ(undoSteps(), 1);
    answer = true;
    EXPECT_TRUE(editor->open(file(QStringLiteral("second.png"), png(300, 100))));
    EXPECT_EQ(asked, 2);
    // The second picture was opened but not drawn on, so there is nothing to ask about and the
    // count stays at 2.
    EXPECT_TRUE(editor->open(file(QStringLiteral("third.png"), png(100, 100))));
    EXPECT_EQ(asked, 2) << "an unchanged picture is replaced without asking";
}

TEST_F(EditorOpening, WhatCountsAsUnsaved)
{
    openPicture();
    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->select(id);
    editor->deleteSelection();
    // The sheet is back to having no marks, which counts as nothing to save although work was done
    // on it.
    EXPECT_FALSE(editor->hasUnsavedChanges()) << "drawn and deleted again";
    editor->pick(EditorTool::crop);
    stroke({{10, 10}, {100, 100}});
    ASSERT_TRUE(editor->applyCrop());
    EXPECT_TRUE(editor->hasUnsavedChanges()) << "a cropped picture without marks";
}

TEST_F(EditorOpening, AFileThatIsNoPictureKeepsTheCurrentOne)
{
    openPicture();
    EXPECT_FALSE(editor->open(file(QStringLiteral("notes.txt"), "just words")));
    // The notice gives the file name with its suffix, while a source's name is kept without it.
    EXPECT_EQ(editor->notice(), u"Inkwen can't read “notes.txt” as a picture.");
    EXPECT_EQ(editor->source().name, u"shot");
}

TEST_F(EditorOpening, APictureTooBigToOpenSaysSoAndKeepsTheCurrentOne)
{
    openPicture();
    // An 8 × 8 picture made to claim 30000 × 30000, or 900 megapixels against the limit of 200.
    // The refusal thus rests on the claimed size, not on the length of the file.
    const QByteArray bomb = TestSupport::claimingSize(png(8, 8), 30000, 30000);
    const QUrl url = file(QStringLiteral("bigbomb.png"), bomb);
    EXPECT_FALSE(editor->open(url));
    EXPECT_EQ(editor->notice(), u"“bigbomb.png” is too big: Kesp opens pictures of up to 200 megapixels.");
    EXPECT_EQ(editor->source().name, u"shot");

    QMimeData dropped;
    dropped.setUrls({url});
    QMimeData bytes;
    bytes.setData(QStringLiteral("image/png"), bomb);
    for (const QMimeData* data : {&dropped, &bytes}) {
        SCOPED_TRACE(data->hasUrls() ? "a file" : "bytes");
        // Removes the notice of the attempt before, so that the text checked below must come from
        // this drop.
        editor->clearNotice();
        // The drop itself is accepted; that the picture is too big comes out later, as a notice.
        ASSERT_TRUE(dropAndWait(*data));
        EXPECT_EQ(editor->notice(), u"That picture is too big: Kesp opens pictures of up to 200 megapixels.");
        EXPECT_EQ(editor->source().name, u"shot");
    }
}

// A HEIC's pixels are read from a copy of the file in memory: one larger
// than such a copy may be is too large to open, opened or dropped.
TEST_F(EditorOpening, AHeifTooLargeToReadIntoMemorySaysSoAndKeepsTheCurrentOne)
{
    openPicture();
    const QString path = folder.filePath(QStringLiteral("huge.heic"));
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(path));
    const QUrl url = QUrl::fromLocalFile(path);
    EXPECT_FALSE(editor->open(url));
    EXPECT_EQ(editor->notice(), u"“huge.heic” is too big: Kesp opens pictures of this kind up to 1.07 GB.");
    EXPECT_EQ(editor->source().name, u"shot");
    QMimeData dropped;
    dropped.setUrls({url});
    editor->clearNotice();
    ASSERT_TRUE(dropAndWait(dropped));
    EXPECT_EQ(editor->notice(), u"That file is too large to open: Kesp opens pictures of this kind up to 1.07 GB.");
    EXPECT_EQ(editor->source().name, u"shot");
}

TEST_F(EditorOpening, DropsPreferAFileWhereverItStands)
{
    QMimeData data;
    // The two pictures differ in size, 20 × 20 and 64 × 32, so the size shows which one was used.
    // The bytes are set first, yet the file wins.
    data.setData(QStringLiteral("image/png"), png(20, 20));
    data.setUrls({file(QStringLiteral("dropped.png"), png(64, 32))});
    ASSERT_TRUE(dropAndWait(data));
    ASSERT_TRUE(editor->document());
    EXPECT_EQ(editor->source().name, u"dropped");
    EXPECT_EQ(sheet().picture.pixelSize(), QSize(64, 32));

    QMimeData bytes;
    bytes.setData(QStringLiteral("image/png"), png(20, 10));
    ASSERT_TRUE(dropAndWait(bytes));
    // Bare bytes carry no file name, so the name of the earlier drop must not linger.
    EXPECT_FALSE(editor->source().name);
    EXPECT_EQ(sheet().picture.pixelSize(), QSize(20, 10));

    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_FALSE(editor->drop(text));
    EXPECT_FALSE(editor->acceptsDrop(text));
    // The same bytes were accepted above, so the flag alone causes the refusal.
    editor->setDraggingOut(true);
    EXPECT_FALSE(editor->drop(bytes)) << "refused while dragging out";
    EXPECT_FALSE(editor->acceptsDrop(bytes));
}

TEST_F(EditorOpening, ALoadResetsTheView)
{
    openPicture(400, 300);
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    // Zoom, crop and an open text box are all set up here to give the next load something to
    // clear.
    editor->zoomTo(3);
    editor->pick(EditorTool::crop);
    stroke({{10, 10}, {100, 100}});
    editor->startText({5, 5});
    openPicture(640, 480);
    EXPECT_EQ(editor->zoom(), ZoomMode::fitted());
    // Half of 640 × 480, the middle of the new picture and not of the old one.
    EXPECT_EQ(editor->center(), QPointF(320, 240));
    EXPECT_FALSE(editor->selection());
    EXPECT_FALSE(editor->cropRect());
    EXPECT_FALSE(editor->editing());
    EXPECT_EQ(editor->tool(), EditorTool::arrow);
    EXPECT_EQ(editor->cleanRevision(), 0);
}

TEST_F(EditorOpening, NoticesLastTheirFullTime)
{
    editor->flash(QStringLiteral("first"));
    scheduler.advance(1);
    editor->flash(QStringLiteral("second"));
    // The clock now stands at 3.3, which is 2.3 after the second notice. Had the first notice's
    // timer still been running, it would have cleared the text by now. At 3.45 the second one's
    // own time is up, so a notice lasts between 2.3 and 2.45.
    scheduler.advance(2.3);
    EXPECT_EQ(editor->notice(), u"second");
    scheduler.advance(0.15);
    EXPECT_FALSE(editor->notice());
    editor->flash(QStringLiteral("third"));
    editor->clearNotice();
    EXPECT_FALSE(editor->notice());
    // Clearing a notice also cancels its timer; a leftover one could cut short a later notice.
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST_F(EditorOpening, ClosingForgetsThePicture)
{
    openPicture();
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->closePicture();
    EXPECT_FALSE(editor->document());
    EXPECT_FALSE(editor->selection());
    // The source returns to its default too, and the status is empty without a picture.
    EXPECT_EQ(editor->source(), PictureSource{});
    EXPECT_TRUE(editor->status().isEmpty());
}
