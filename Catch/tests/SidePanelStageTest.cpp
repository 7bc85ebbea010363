/*
 * Checks what the side panel draws and reports for a given model, with no panel or running job
 * around it. A model is filled through its setters, a CatchStage built on it follows each change,
 * and the tests read the cards, the face and the reported frames back. The hint, the expression
 * and the face menu are computed from the model alone and need no stage. StageRig puts motion at
 * rest, so positions are final straight after a change, while the arrival test turns motion on and
 * moves a manual clock. The model has to outlive the stage that refers to it.
 */
#include "Catch/Side/Bubble.h"
#include "Catch/Side/CatchModel.h"
#include "Catch/Side/CatchPictures.h"
#include "Catch/Side/CatchStage.h"
#include "Catch/Side/ChoiceList.h"
#include "Catch/Side/DoneCard.h"
#include "Catch/Side/HintCapsule.h"
#include "Catch/Side/NoteCard.h"
#include "Catch/Side/SideFace.h"
#include "Catch/Side/SpotCard.h"
#include "Platform/Time/ManualClock.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

using namespace Catch;
using Stage = CatchModel::Stage;
using Eyes = ToolKit::ChipPortrait::Eyes;
using Mouth = ToolKit::ChipPortrait::Mouth;

namespace {

// Makes jobs with distinct ids and titles, so the ranker gives each its own row: jobs(10) becomes
// ten rows. The symbol "doc" is what the quiet badge test expects to see. A count of zero gives an
// empty list.
QList<CatchJob> jobs(int count)
{
    QList<CatchJob> list;
    for (int i = 0; i < count; ++i)
        list << CatchJob(QStringLiteral("t%1").arg(i),
                         ToolKit::FileJob(QStringLiteral("j%1").arg(i), QStringLiteral("Job %1").arg(i),
                                          QStringLiteral("doc"), false, {}, {}, false),
                         0);
    return list;
}

// A stage on a still clock, every motion at rest, laid out off screen, that
// keeps every frames report it gets.
struct StageRig {
    explicit StageRig(CatchModel& model)
        : stage(model, [this](const QHash<int, QRectF>& spots, const QRectF& face, const QRectF& content) {
              reports << Report{spots, face, content};
          })
    {
        // The last argument puts motion at rest, so a test can read final values without advancing
        // the clock.
        stage.drive(clock, nullptr, true);
        // Has to be set before show(), or a real window would appear.
        stage.setAttribute(Qt::WA_DontShowOnScreen);
        stage.show();
        // No event loop runs in these tests, so the posted layout requests are delivered by hand
        // before the frames are measured.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        stage.relayout();
    }
    // One call of the stage's callback, copied by value so that later reports don't change earlier
    // ones. Spots are keyed by their index.
    struct Report {
        QHash<int, QRectF> spots;
        QRectF face;
        QRectF content;
    };
    // The order of these members matters. The clock and the reports are built before the stage and
    // destroyed after it, so both are there whenever the stage uses its clock or calls back.
    Platform::ManualClock clock;
    QList<Report> reports;
    CatchStage stage;
};

// Builds a shown model at the near stage with the four sample spots. The caller owns it and must
// keep it for as long as a stage uses it.
std::unique_ptr<CatchModel> nearModel(CatchModel::Side side, std::optional<int> hovered = {})
{
    auto model = CatchModel::preview(Stage::near(), CatchFace{"chrome", "Chrome"}, CatchPictures::sampleSpots(),
                                     CatchRanker::rows(CatchPictures::sampleJobs()), hovered, CatchLook::chip);
    model->setSide(side);
    return model;
}

} // namespace

TEST(SidePanelStage, TheHintSaysWhereElseToDrop)
{
    struct Case {
        int spots;
        int rows;
        bool overFace;
        std::optional<CatchFace> face;
        const char* hint;
    };
    // The number is rows less spots: 10 - 4 gives "6 more" and 3 - 2 gives "1 more". With nothing
    // left over, as in 4 - 4, the hint says "to choose". Being over the face replaces the count
    // altogether, and a face that is missing or has no name becomes "me".
    const Case cases[] = {
        {4, 10, false, CatchFace{"chrome", "Chrome"}, "Or drop on Chrome for 6 more"},
        {4, 4, false, CatchFace{"chrome", "Chrome"}, "Or drop on Chrome to choose"},
        {4, 10, true, CatchFace{"chrome", "Chrome"}, "Let go for every choice"},
        {2, 3, false, CatchFace{"chrome", ""}, "Or drop on me for 1 more"},
        {1, 1, false, std::nullopt, "Or drop on me to choose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        CatchModel model;
        model.setSpots(jobs(c.spots));
        model.setRows(CatchRanker::rows(jobs(c.rows)));
        model.setOverFace(c.overFace);
        model.setFace(c.face);
        EXPECT_EQ(CatchStage::hint(model), QString::fromUtf8(c.hint));
    }
    CatchModel unnamed;
    unnamed.setFace(CatchFace{"chrome", ""});
    // An empty name falls back to "Chip" here, while the hint says "me" for the same face.
    EXPECT_EQ(CatchStage::faceName(unnamed), QStringLiteral("Chip"));
    unnamed.setFace(CatchFace{"chrome", "Chrome"});
    EXPECT_EQ(CatchStage::faceName(unnamed), QStringLiteral("Chrome"));
}

TEST(SidePanelStage, TheCharacterFollowsTheExpressionTable)
{
    ToolKit::FileJobResult result("Done", "", {});
    struct Case {
        Stage stage;
        bool attentive;
        CatchStage::Expression expected;
    };
    // The expected values are eyes, mouth and how far the arms are raised, from 0 to 1. Only near
    // and waiting are listed twice, since there a pointer over the face changes the eyes and the
    // arms.
    const Case cases[] = {
        {Stage::working("Shrink it"), false, {Eyes::shut, Mouth::open, 0}},
        {Stage::done(result), false, {Eyes::happy, Mouth::smile, 0.8}},
        {Stage::failed("No"), false, {Eyes::open, Mouth::smile, 0}},
        {Stage::receiving(), false, {Eyes::shut, Mouth::open, 0}},
        {Stage::undone(), false, {Eyes::happy, Mouth::smile, 0}},
        {Stage::near(), false, {Eyes::open, Mouth::open, 0.55}},
        {Stage::near(), true, {Eyes::happy, Mouth::open, 1}},
        {Stage::waiting(), false, {Eyes::open, Mouth::smile, 0}},
        {Stage::waiting(), true, {Eyes::happy, Mouth::smile, 1}},
        {Stage::choosing(), false, {Eyes::open, Mouth::smile, 0}},
    };
    for (const Case& c : cases) {
        for (const char* chip : {"chrome", "noir"}) {
            SCOPED_TRACE(testing::Message() << int(c.stage.kind) << " " << chip << " attentive " << c.attentive);
            CatchModel model;
            model.setFace(CatchFace{chip, "X"});
            model.setStage(c.stage);
            if (c.attentive)
                model.setOverFace(true);
            CatchStage::Expression expected = c.expected;
            // The noir face shares the whole table except for the mouth, so one row serves both
            // faces.
            if (QString::fromUtf8(chip) == "noir")
                expected.mouth = Mouth::none;  // never a mouth, even while working
            EXPECT_EQ(CatchStage::expression(model), expected);
        }
    }
    // A hovered spot raises the arms fully, and a note makes the eyes happy.
    CatchModel model;
    model.setStage(Stage::near());
    model.setHovered(0);
    // Near alone raises the arms to 0.55, so a full 1 can only come from the hovered spot.
    EXPECT_EQ(CatchStage::expression(model).arms, 1);
    CatchModel noted;
    noted.setNote(ToolKit::ChipNote{});
    EXPECT_EQ(CatchStage::expression(noted).eyes, Eyes::happy);
}

TEST(SidePanelStage, TheQuietBadgeStandsInWithoutACharacter)
{
    struct Case {
        const char* what;
        CatchLook look;
        std::optional<CatchFace> face;
        int spots;
        std::optional<QString> chip;
        QString symbol;
    };
    // An empty chip means that the badge is shown, either because the look is quiet or because
    // there is no face. Its symbol is taken from the spots when there are some, and is the tray
    // otherwise.
    const Case cases[] = {
        {"quiet, no spots", CatchLook::quiet, CatchFace{"chrome", "Chrome"}, 0, std::nullopt, "tray.and.arrow.down"},
        {"quiet, spots", CatchLook::quiet, CatchFace{"chrome", "Chrome"}, 2, std::nullopt, "doc"},
        {"chip without a face", CatchLook::chip, std::nullopt, 0, std::nullopt, "tray.and.arrow.down"},
        {"chip with a face", CatchLook::chip, CatchFace{"chrome", "Chrome"}, 0, QString("chrome"), "tray.and.arrow.down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatchModel model;
        model.setLook(c.look);
        model.setFace(c.face);
        model.setSpots(jobs(c.spots));
        model.setShown(true);
        StageRig rig(model);
        EXPECT_EQ(rig.stage.face()->look().chip, c.chip);
        EXPECT_EQ(rig.stage.face()->look().symbol, c.symbol);
        // The character is 150 wide and the badge 76. The report below must give the same square,
        // since drops are aimed by the reported frame.
        EXPECT_EQ(rig.stage.face()->side(), c.chip ? 150 : 76);
        ASSERT_FALSE(rig.reports.isEmpty());
        EXPECT_EQ(rig.reports.last().face.size(), QSizeF(c.chip ? 150 : 76, c.chip ? 150 : 76));
    }
}

TEST(SidePanelStage, TheLeftSideMirrorsTheRight)
{
    auto right = nearModel(CatchModel::Side::right);
    auto left = nearModel(CatchModel::Side::left);
    StageRig r(*right);
    StageRig l(*left);
    ASSERT_FALSE(r.reports.isEmpty());
    ASSERT_FALSE(l.reports.isEmpty());
    const auto& R = r.reports.last();
    const auto& L = l.reports.last();
    // The face at the outer edge, the cards on its inner side.
    EXPECT_EQ(R.face.right(), 580 - 6);
    EXPECT_EQ(L.face.left(), 6);
    // With a 150 wide face in the 580 wide panel, the face at the right spans 424 to 574 and the
    // cards end at 412. At the left the face spans 6 to 156 and the cards begin at 168.
    EXPECT_EQ(R.content.right(), R.face.left() - 12);
    EXPECT_EQ(L.content.left(), L.face.right() + 12);
    // Mirroring turns x into 580 - x, so the right edge of one face gives the left edge of the
    // other.
    EXPECT_EQ(L.face.left(), 580 - R.face.right());
    // Spots lean on the edge nearer the face: trailing at the right, leading at the left.
    ASSERT_EQ(R.spots.size(), 4);
    ASSERT_EQ(L.spots.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(R.spots[i].right(), R.content.right());
        EXPECT_EQ(L.spots[i].left(), L.content.left());
    }
    // The tilt changes its sign with the side, while its size stays the same.
    EXPECT_EQ(r.stage.face()->tilt(), -5);
    EXPECT_EQ(l.stage.face()->tilt(), 5);
    EXPECT_NEAR(r.stage.face()->scale(), 1.04, 1e-9);
    for (SpotCard* spot : r.stage.spotCards())
        EXPECT_TRUE(spot->right());
    for (SpotCard* spot : l.stage.spotCards())
        EXPECT_FALSE(spot->right());
}

TEST(SidePanelStage, AHiddenStageIsPushedTowardsItsEdgeAndDrawsNothing)
{
    for (const auto side : {CatchModel::Side::right, CatchModel::Side::left}) {
        auto model = nearModel(side);
        model->setShown(false);
        StageRig rig(*model);
        // Positive is to the right, so both sides move outwards, away from the middle of the
        // screen.
        EXPECT_EQ(rig.stage.offset(), side == CatchModel::Side::right ? 240 : -240);
        EXPECT_EQ(rig.stage.opacity(), 0);
        const QImage image = rig.stage.grab().toImage();
        bool drawn = false;
        // Looks at every fourth pixel each way and stops at the first one that isn't fully
        // transparent. The cards are far larger than that step, so a visible one could not slip
        // through.
        for (int y = 0; y < image.height() && !drawn; y += 4)
            for (int x = 0; x < image.width() && !drawn; x += 4)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_FALSE(drawn);
    }
}

TEST(SidePanelStage, FramesAreReportedWhenTheyChangeAndNeverUnderTheFaceOrCardKeys)
{
    auto model = nearModel(CatchModel::Side::right);
    StageRig rig(*model);
    ASSERT_FALSE(rig.reports.isEmpty());
    const auto last = rig.reports.last();
    EXPECT_EQ(last.spots.keys().size(), 4);
    for (int key : last.spots.keys()) {
        EXPECT_GE(key, 0);
        EXPECT_LT(key, 4);
    }
    // The spots map is read by spot index, so an entry under a negative key would look like a spot
    // that doesn't exist.
    EXPECT_FALSE(last.spots.contains(-1));
    EXPECT_FALSE(last.spots.contains(-2));
    // The first spot is taller than the second at the same width: 62 against 46.
    EXPECT_EQ(last.spots[0].size(), QSizeF(256, 62));
    EXPECT_EQ(last.spots[1].size(), QSizeF(256, 46));
    EXPECT_FALSE(last.face.isEmpty());
    EXPECT_FALSE(last.content.isEmpty());

    // The same model written again moves nothing: no new report.
    const qsizetype count = rig.reports.size();
    // Both setters write the value the model already has.
    model->setHovered(std::nullopt);
    model->setStage(Stage::near());
    EXPECT_EQ(rig.reports.size(), count);
    // A stage without spots reports none, and still only its own keys.
    model->setStage(Stage::waiting());
    // Asserted first, because last() would otherwise return the old report with its four spots.
    ASSERT_GT(rig.reports.size(), count);
    EXPECT_TRUE(rig.reports.last().spots.isEmpty());
    EXPECT_TRUE(qobject_cast<Bubble*>(rig.stage.card()));
}

TEST(SidePanelStage, EachStageShowsItsCardAndANoteReplacesIt)
{
    ToolKit::FileJobResult result("4.2 MB → 380 KB", "", {});
    struct Case {
        Stage stage;
        QString title;
        QString detail;
    };
    const Case bubbles[] = {
        {Stage::waiting(), "Over here!", "Bring it closer"},
        {Stage::receiving(), "Getting it…", ""},
        {Stage::working("Make it a JPG"), "On it…", "Make it a JPG"},
        {Stage::failed("No luck"), "Sorry", "No luck"},
        {Stage::undone(), "Undone", "Everything's as it was"},
        {Stage::undone("Couldn't undo everything: “a.jpg” is still there"), "Undone",
         "Couldn't undo everything: “a.jpg” is still there"},
    };
    CatchModel model;
    model.setShown(true);
    StageRig rig(model);
    // One stage lives through all the cases, so this also covers changing from one card to the
    // next. The card is fetched again each time, since a change may bring a new widget.
    for (const Case& c : bubbles) {
        SCOPED_TRACE(c.title.toStdString());
        model.setStage(c.stage);
        auto* bubble = qobject_cast<Bubble*>(rig.stage.card());
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->title(), c.title);
        EXPECT_EQ(bubble->detail(), c.detail);
        // Only the two stages that wait for something show the busy sign.
        EXPECT_EQ(bubble->busy(), c.stage.is(Stage::Kind::working) || c.stage.is(Stage::Kind::receiving));
    }
    // The rows are set before the stage, so the list has something to show when it is made.
    model.setRows(CatchRanker::rows(jobs(3)));
    model.setStage(Stage::choosing());
    EXPECT_TRUE(qobject_cast<ChoiceList*>(rig.stage.card()));
    model.setFace(CatchFace{"chrome", "Chrome"});
    model.setStage(Stage::done(result));
    EXPECT_TRUE(qobject_cast<DoneCard*>(rig.stage.card()));
    ToolKit::ChipNote note;
    note.id = "n";
    note.from = "Noir";
    // The stage is still done at this point, so the note takes the place of a card that would
    // otherwise be showing.
    model.setNote(note);
    EXPECT_TRUE(qobject_cast<NoteCard*>(rig.stage.card()));
    EXPECT_EQ(rig.stage.face()->look().eyes, Eyes::happy);
    EXPECT_EQ(rig.stage.face()->look().arms, 0.8);
}

TEST(SidePanelStage, TheFaceMenuOffersMutingOnlyWithAStartedInApplication)
{
    CatchModel model;
    int muted = 0, paused = 0, settings = 0;
    model.mute = [&] { ++muted; };
    model.pause = [&] { ++paused; };
    model.settings = [&] { ++settings; };
    // Without a parent the menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> plain(CatchStage::faceMenu(model, nullptr));
    QStringList texts;
    for (QAction* action : plain->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"Take an hour off", "-", "Settings…"}));

    model.setStartedIn(CatchModel::StartedIn{"org.example.Editor", "Editor"});
    std::unique_ptr<QMenu> full(CatchStage::faceMenu(model, nullptr));
    // With an application known, the mute entry comes first and moves the others down by one:
    // pause is at 1, the separator at 2 and settings at 3. That is why index 2 is not triggered
    // below.
    ASSERT_EQ(full->actions().size(), 4);
    EXPECT_EQ(full->actions()[0]->text(), QStringLiteral("Not while I'm in Editor"));
    full->actions()[0]->trigger();
    full->actions()[1]->trigger();
    full->actions()[3]->trigger();
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(settings, 1);
}

TEST(SidePanelStage, SpotsArriveOneAfterAnotherWhenMotionIsOn)
{
    auto model = nearModel(CatchModel::Side::right);
    // Set back to waiting before the stage is built, so that going to near is a change the stage
    // sees and animates.
    model->setStage(Stage::waiting());
    Platform::ManualClock clock;
    CatchStage stage(*model, {});
    // Here the last argument is false, which leaves motion on. Values then move only as the clock
    // is advanced, and relayout is called after each advance before they are read.
    stage.drive(clock, nullptr, false);
    model->setStage(Stage::near());
    ASSERT_EQ(stage.spotCards().size(), 4);
    clock.advance(0.05);
    stage.relayout();
    // The first has begun, the last (0.12 s later) not yet.
    EXPECT_GT(stage.spotCards()[0]->arrival(), 0);
    EXPECT_EQ(stage.spotCards()[3]->arrival(), 0);
    // Long enough for the last spot to start and for the springs to come to rest. The checks still
    // allow a small distance from the end value.
    clock.advance(2);
    stage.relayout();
    for (SpotCard* spot : stage.spotCards())
        EXPECT_NEAR(spot->arrival(), 1, 0.01);
    EXPECT_NEAR(stage.face()->tilt(), -5, 0.05);

    // Lit, a spot grows on a spring rather than at once.
    SpotCard* second = stage.spotCards()[1];
    model->setHovered(1);
    // The spot is lit at once; only its growth takes time, from 0 towards 1.
    EXPECT_TRUE(second->lit());
    clock.advance(0.03);
    stage.relayout();
    EXPECT_GT(second->growth(), 0);
    EXPECT_LT(second->growth(), 1);
    clock.advance(1);
    stage.relayout();
    EXPECT_NEAR(second->growth(), 1, 0.01);

    // Leaving, the spots fade out over a tenth of a second, then go.
    const auto visibleSpots = [&] {
        int count = 0;
        // Looks through the stage's children, because spots on their way out are no longer in
        // spotCards(). Visibility is counted, so a spot that is hidden but not yet deleted is not
        // included.
        for (SpotCard* spot : stage.findChildren<SpotCard*>())
            count += spot->isVisibleTo(&stage) ? 1 : 0;
        return count;
    };
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    stage.show();
    model->setStage(Stage::working("Make it a JPG"));
    // The list empties at once while four widgets are still visible and fading.
    EXPECT_TRUE(stage.spotCards().isEmpty());
    EXPECT_EQ(visibleSpots(), 4);
    clock.advance(0.05);
    stage.relayout();
    // Halfway through the tenth of a second, so the fade must lie strictly between its ends.
    for (SpotCard* spot : stage.findChildren<SpotCard*>()) {
        EXPECT_GT(spot->fade(), 0);
        EXPECT_LT(spot->fade(), 1);
    }
    // Brings the total to 0.15 s, past the end of the fade.
    clock.advance(0.1);
    stage.relayout();
    EXPECT_EQ(visibleSpots(), 0);
}
