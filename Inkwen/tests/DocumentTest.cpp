/*
 * Pins down how a document records changes: ids, step numbers, undo and redo, gestures, stacking
 * order, duplicates and crops. Each test starts from a fresh document over a 400 by 300 picture,
 * changes it through the document's own calls and reads the result back from the current sheet.
 * The size of the undo stack shows whether a call was recorded as a step of its own, and the
 * revision tells one recorded state from another.
 */
#include "Inkwen/Model/Document.h"
#include "Inkwen/tests/Fixtures.h"

#include <gtest/gtest.h>

using namespace Inkwen;
using InkwenTest::mark;
using InkwenTest::sample;

namespace {

class DocumentTest : public ::testing::Test {
protected:
    Document document{InkwenTest::picture(400, 300)};

    // By default the steps share one point, so position can't account for the numbers a test
    // expects.
    qint64 addStep(QPointF at = {50, 50}) { return document.add(mark(MarkKind::step, {at}, {}, 15)); }
    std::optional<int> number(qint64 id) const { return document.sheet().stepNumber(id); }
};

} // namespace

TEST_F(DocumentTest, ANewDocumentHasNothingToUndo)
{
    EXPECT_TRUE(document.sheet().marks.isEmpty());
    EXPECT_FALSE(document.undo());
    EXPECT_FALSE(document.redo());
    EXPECT_EQ(document.sheet().nextID, 1);
    EXPECT_EQ(document.sheet().revision, 0);
}

TEST_F(DocumentTest, OneMarkOfEachKindTakesIdsOneToTenAndUndoRedoTheLast)
{
    for (MarkKind kind : MarkKinds::all())
        document.add(sample(kind));
    ASSERT_EQ(document.sheet().marks.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(document.sheet().marks[i].id, i + 1);
        EXPECT_EQ(document.sheet().marks[i].kind, MarkKinds::all()[i]);
    }
    // Taken as a copy, because undo removes the mark from the sheet before the comparison.
    const Mark last = document.sheet().marks.last();
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.sheet().marks.size(), 9);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(document.sheet().marks.last(), last);
}

TEST_F(DocumentTest, StepsRenumberThemselves)
{
    // The declarators run from left to right, so a, b and c are added in that order.
    const qint64 a = addStep(), b = addStep(), c = addStep();
    EXPECT_EQ(number(a), 1);
    EXPECT_EQ(number(b), 2);
    EXPECT_EQ(number(c), 3);
    document.remove(b);
    EXPECT_EQ(number(c), 2);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(number(b), 2);
    EXPECT_EQ(number(c), 3);
    document.remove(b);
    // With b gone, a is 1 and c is 2, so the new step gets 3.
    const qint64 d = addStep();
    EXPECT_EQ(number(d), 3) << "the next number, not the gap";
    // Moving d behind the other marks changes its place in the list, so the number can't come from
    // that place.
    EXPECT_TRUE(document.arrange(Arrangement::toBack, d));
    EXPECT_EQ(number(d), 3) << "bringing to front or back keeps the number";
    const auto copy = document.duplicate(a, 10, 10);
    ASSERT_TRUE(copy);
    // a, c and d hold 1 to 3; the copy counts as the newest step, although its source is number 1.
    EXPECT_EQ(number(*copy), 4);
    EXPECT_FALSE(number(999));
}

TEST_F(DocumentTest, RestylingRecordsOnlyARealChange)
{
    const qint64 id = document.add(sample(MarkKind::rectangle));
    const qint64 revision = document.sheet().revision;
    const int steps = int(document.undoStack().size());
    // Hands back the mark exactly as stored, which must add neither a revision nor an undo step.
    document.update(*document.sheet().mark(id));
    EXPECT_EQ(document.sheet().revision, revision);
    EXPECT_EQ(document.undoStack().size(), steps);
    // A copy: the document sees the new colour only through update.
    Mark blue = *document.sheet().mark(id);
    blue.style.color = MarkColor::blue;
    document.update(blue);
    EXPECT_EQ(document.undoStack().size(), steps + 1);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.sheet().mark(id)->style.color, MarkColor::red);
}

TEST_F(DocumentTest, NudgesWithOneKeyAreOneStep)
{
    for (int i = 0; i < 4; ++i)
        document.add(sample(MarkKind::rectangle));
    const qint64 id = document.add(sample(MarkKind::rectangle));
    // The key "nudge-5" below spells out this id, so the test stops here if the numbering differs.
    ASSERT_EQ(id, 5);
    const QPointF start = document.sheet().mark(id)->points[0];
    const int steps = int(document.undoStack().size());
    QSet<qint64> revisions;
    for (int i = 1; i <= 3; ++i) {
        document.update(document.sheet().mark(id)->offset(1, 0), QStringLiteral("nudge-5"));
        revisions.insert(document.sheet().revision);
    }
    // Three updates with the same key share one undo entry, so the single undo below goes back all
    // three points to the start.
    EXPECT_EQ(document.undoStack().size(), steps + 1);
    EXPECT_EQ(revisions.size(), 3) << "every nudge still takes a revision";
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.sheet().mark(id)->points[0], start);
    ASSERT_TRUE(document.redo());
    document.update(document.sheet().mark(id)->offset(1, 0), QStringLiteral("nudge-5"));
    // One entry is the redone nudge step and the other is new: the key is the same, but undo and
    // redo have ended the merging.
    EXPECT_EQ(document.undoStack().size(), steps + 2) << "a nudge after undo and redo starts a new step";
}

TEST_F(DocumentTest, UndoRemembersTheLast200Steps)
{
    for (int i = 0; i < 250; ++i)
        document.add(sample(MarkKind::line));
    int undone = 0;
    while (document.undo())
        ++undone;
    // Of 250 additions the oldest 50 can no longer be undone, which leaves their 50 marks on the
    // sheet.
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(document.sheet().marks.size(), 50);
}

TEST_F(DocumentTest, ANewChangeEmptiesRedo)
{
    document.add(sample(MarkKind::line));
    document.add(sample(MarkKind::line));
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.redoStack().size(), 1);
    document.add(sample(MarkKind::arrow));
    EXPECT_TRUE(document.redoStack().isEmpty());
    EXPECT_FALSE(document.redo());
}

TEST_F(DocumentTest, GesturesAreOneStepAndCancelRestoresEverything)
{
    const qint64 id = document.add(sample(MarkKind::rectangle));
    // A copy of the whole sheet, since the gesture goes on to change the current one.
    const Sheet before = document.sheet();
    const int steps = int(document.undoStack().size());

    document.beginGesture();
    EXPECT_FALSE(document.undo());
    EXPECT_FALSE(document.redo());
    // No key is passed here, so it is the open gesture alone that joins the three updates into one
    // step.
    for (int i = 0; i < 3; ++i)
        document.update(document.sheet().mark(id)->offset(5, 0));
    EXPECT_EQ(document.sheet().revision, before.revision) << "no revision while the gesture is open";
    document.endGesture();
    EXPECT_EQ(document.undoStack().size(), steps + 1);
    EXPECT_GT(document.sheet().revision, before.revision);

    const qint64 revision = document.sheet().revision;
    document.beginGesture();
    document.endGesture();
    EXPECT_EQ(document.sheet().revision, revision) << "a gesture that changed nothing records nothing";

    const Sheet open = document.sheet();
    document.beginGesture();
    document.add(sample(MarkKind::step));
    document.update(document.sheet().mark(id)->offset(0, 9));
    // Cancelling also turns the counters back: the id and order taken by the step added inside the
    // gesture become free again.
    document.cancelGesture();
    EXPECT_EQ(document.sheet().marks, open.marks);
    EXPECT_EQ(document.sheet().nextID, open.nextID);
    EXPECT_EQ(document.sheet().nextOrder, open.nextOrder);
    EXPECT_EQ(document.sheet().revision, open.revision);
    EXPECT_EQ(document.undoStack().size(), steps + 1);
}

TEST_F(DocumentTest, ArrangeAnswersFalseAtEitherEnd)
{
    const qint64 bottom = document.add(sample(MarkKind::line));
    document.add(sample(MarkKind::arrow));
    const qint64 top = document.add(sample(MarkKind::pen));
    const int steps = int(document.undoStack().size());
    // Marks are listed from back to front, so the last one added can't go further forward and the
    // first can't go further back.
    for (Arrangement a : {Arrangement::forward, Arrangement::toFront})
        EXPECT_FALSE(document.arrange(a, top));
    for (Arrangement a : {Arrangement::backward, Arrangement::toBack})
        EXPECT_FALSE(document.arrange(a, bottom));
    EXPECT_FALSE(document.arrange(Arrangement::forward, 999));
    EXPECT_EQ(document.undoStack().size(), steps);
    EXPECT_TRUE(document.arrange(Arrangement::forward, bottom));
    // One place forward takes the bottom mark from index 0 to 1, not to the top.
    EXPECT_EQ(document.sheet().marks[1].id, bottom);
}

TEST_F(DocumentTest, DuplicateKeepsTheMiddleOnThePicture)
{
    EXPECT_FALSE(document.duplicate(42, 10, 10));
    const qint64 id = document.add(mark(MarkKind::rectangle, {{360, 100}, {396, 140}}));
    const auto copy = document.duplicate(id, 28, 28);
    ASSERT_TRUE(copy);
    const QRectF bounds = document.sheet().mark(*copy)->bounds();
    // The source's middle is x = 378, and 378 + 28 = 406 would lie past the right edge, so it is
    // held at 400. Downwards there is room: the middle goes from 120 to 148 and the top from 100
    // to 128.
    EXPECT_EQ(bounds.center().x(), 400);
    EXPECT_EQ(bounds.top(), 128);
}

TEST_F(DocumentTest, CropKeepsWhatStillFitsAndUndoBringsAllBack)
{
    const qint64 inside = document.add(mark(MarkKind::step, {{150, 100}}, {}, 15));
    document.add(mark(MarkKind::rectangle, {{10, 10}, {60, 50}}));  // wholly left of x = 100
    const qint64 blur = document.add(mark(MarkKind::blur, {{250, 150}, {350, 250}}));
    const qint64 oldID = document.sheet().picture.id;

    ASSERT_TRUE(document.crop(QRectF(100, 80, 200, 140)));
    const Sheet& sheet = document.sheet();
    EXPECT_EQ(sheet.picture.pixelSize(), QSize(200, 140));
    EXPECT_NE(sheet.picture.id, oldID);
    ASSERT_EQ(sheet.marks.size(), 2);
    // Marks move with the new origin: (150, 100) less (100, 80) is (50, 20).
    EXPECT_EQ(sheet.mark(inside)->points[0], QPointF(50, 20));
    // The crop covers x 100 to 300 and y 80 to 220, which leaves x 250 to 300 and y 150 to 220 of
    // the blur. Less the origin, that starts at (150, 70) and measures 50 by 70.
    EXPECT_EQ(sheet.mark(blur)->rect(), QRectF(150, 70, 50, 70)) << "cut to the part inside";
    // Three ids were given out, and dropping the rectangle doesn't hand its id back.
    EXPECT_EQ(sheet.nextID, 4);

    ASSERT_TRUE(document.undo());
    EXPECT_EQ(document.sheet().picture.pixelSize(), QSize(400, 300));
    EXPECT_EQ(document.sheet().marks.size(), 3);
    EXPECT_FALSE(document.crop(QRectF(0, 0, 400, 300))) << "the whole picture is no crop";
    // Only the part over the picture counts, and here that is the whole picture again.
    EXPECT_FALSE(document.crop(QRectF(-20, -20, 500, 400)));
}

TEST_F(DocumentTest, EveryRecordedStateHasItsOwnRevision)
{
    // The starting revision is in the set too, so five additions make six.
    QSet<qint64> revisions{document.sheet().revision};
    for (int i = 0; i < 5; ++i) {
        document.add(sample(MarkKind::line));
        revisions.insert(document.sheet().revision);
    }
    EXPECT_EQ(revisions.size(), 6);
    const qint64 last = document.sheet().revision;
    document.undo();
    // Undo brings back the earlier state with its own lower revision, and redo returns to exactly
    // the one left.
    EXPECT_LT(document.sheet().revision, last);
    document.redo();
    EXPECT_EQ(document.sheet().revision, last);
    document.undo();
    document.add(sample(MarkKind::pen));
    // The sheet was back at a lower revision before this addition, so counting on from the sheet's
    // own number would have given the undone state's revision a second time.
    EXPECT_GT(document.sheet().revision, last) << "revisions are never reused";
}
