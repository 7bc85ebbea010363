#include "Catch/Side/CatchModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using Catch::CatchJob;
using Catch::CatchModel;
using Stage = Catch::CatchModel::Stage;

namespace {

CatchJob sideJob(const QString& id)
{
    return CatchJob(QStringLiteral("photrel"), ToolKit::FileJob(id, id, QStringLiteral("photo"), false, {}, {}, false), 0);
}

} // namespace

TEST(SidePanelModel, ANewModelRestsWithNothingInItAndActionsThatDoNothing)
{
    CatchModel model;
    EXPECT_EQ(model.stage(), Stage::waiting());
    EXPECT_FALSE(model.shown());
    EXPECT_EQ(model.side(), CatchModel::Side::right);
    EXPECT_EQ(model.look(), Catch::CatchLook::chip);
    EXPECT_FALSE(model.face());
    EXPECT_FALSE(model.note());
    EXPECT_FALSE(model.hovered());
    EXPECT_FALSE(model.overFace());
    EXPECT_FALSE(model.startedIn());
    EXPECT_TRUE(model.spots().isEmpty());
    EXPECT_TRUE(model.rows().isEmpty());
    EXPECT_TRUE(model.files.isEmpty());
    EXPECT_TRUE(model.spotFrames.isEmpty());
    EXPECT_TRUE(model.faceFrame.isNull());
    EXPECT_TRUE(model.contentFrame.isNull());

    // The eight actions are there and do nothing: calling them changes nothing.
    QSignalSpy changes(&model, &CatchModel::changed);
    model.run(sideJob(QStringLiteral("jpg")));
    model.reveal({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    model.close();
    model.undo();
    model.mute();
    model.pause();
    model.settings();
    model.draggingOut();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model.stage(), Stage::waiting());
}

TEST(SidePanelModel, StagesAreEqualOnlyInCaseAndPayload)
{
    ToolKit::FileJobResult plain(QStringLiteral("Done"), {}, {QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg"))});
    ToolKit::FileJobResult moving = plain;
    moving.moved.insert(QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg")), QUrl::fromLocalFile(QStringLiteral("/b.jpg")));
    struct Case {
        const char* what;
        Stage a;
        Stage b;
        bool equal;
    };
    const Case cases[] = {
        {"two working stages with different titles", Stage::working("Make it a JPG"), Stage::working("Shrink it"), false},
        {"failed and working with the same text", Stage::failed("Oops"), Stage::working("Oops"), false},
        {"done results differing only in moved", Stage::done(plain), Stage::done(moving), false},
        {"the same working stage", Stage::working("Shrink it"), Stage::working("Shrink it"), true},
        {"the same done stage", Stage::done(moving), Stage::done(moving), true},
        {"waiting and near", Stage::waiting(), Stage::near(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(SidePanelModel, APreviewIsShownAtTheRightWithItsHoveredSpot)
{
    const QList<CatchJob> spots{sideJob("jpg"), sideJob("shrink")};
    const auto model = CatchModel::preview(Stage::near(), Catch::CatchFace{"chrome", "Chrome"}, spots,
                                           Catch::CatchRanker::rows(spots), 1, Catch::CatchLook::quiet);
    EXPECT_TRUE(model->shown());
    EXPECT_EQ(model->hovered(), 1);
    EXPECT_EQ(model->side(), CatchModel::Side::right);
    EXPECT_EQ(model->stage(), Stage::near());
    EXPECT_EQ(model->spots(), spots);
    EXPECT_EQ(model->rows().size(), 2);
    EXPECT_EQ(model->look(), Catch::CatchLook::quiet);
    EXPECT_EQ(model->face(), (Catch::CatchFace{"chrome", "Chrome"}));
    EXPECT_FALSE(model->overFace());
    EXPECT_FALSE(model->note());
}

TEST(SidePanelModel, EveryWriteOfAPublishedFieldSignalsAndThePlainFieldsStaySilent)
{
    CatchModel model;
    QSignalSpy stage(&model, &CatchModel::stageChanged);
    QSignalSpy hovered(&model, &CatchModel::hoveredChanged);
    QSignalSpy shown(&model, &CatchModel::shownChanged);
    QSignalSpy any(&model, &CatchModel::changed);
    model.setStage(Stage::waiting());  // equal to what it holds
    model.setHovered(std::nullopt);
    model.setShown(false);
    EXPECT_EQ(stage.count(), 1);
    EXPECT_EQ(hovered.count(), 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(any.count(), 3);

    model.spotFrames.insert(0, QRectF(0, 0, 256, 62));
    model.faceFrame = QRectF(1, 2, 3, 4);
    model.contentFrame = QRectF(5, 6, 7, 8);
    model.files = {QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))};
    EXPECT_EQ(any.count(), 3);
}
