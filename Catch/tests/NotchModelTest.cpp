#include "Catch/Panel/NotchModel.h"

#include <gtest/gtest.h>

using namespace Catch;
using Phase = NotchModel::Phase;
using Target = NotchModel::Target;
using Hit = NotchModel::Hit;
using ToolKit::FileJob;

namespace {

CatchJob job(const QString& id, qint64 place = 0, std::optional<QString> family = {})
{
    return CatchJob("photrel", FileJob(id, id, "photo", false, family, family ? std::optional(id) : std::nullopt, false),
                    place);
}

// Tile 0 with two ways, tile 1 on its own.
QList<NotchChoice> twoTiles()
{
    const CatchJob a = job("fit-50kb", 2, "Under");
    const CatchJob b = job("fit-200kb", 3, "Under");
    return {NotchChoice(b, {a, b}), NotchChoice(job("shrink"), {})};
}

class NotchModelTest : public ::testing::Test {
protected:
    NotchModel model;
};

} // namespace

TEST_F(NotchModelTest, ANewModelRestsWithNothingOnIt)
{
    EXPECT_EQ(model.phase(), Phase::idle);
    EXPECT_EQ(model.face(), NotchModel::Face::grid);
    EXPECT_EQ(model.notch(), (NotchSpot{QSizeF(180, 32), false}));
    EXPECT_EQ(model.facts(), FileFacts{});
    EXPECT_TRUE(model.facts().ext.isEmpty());
    EXPECT_FALSE(model.facts().isImage);
    EXPECT_TRUE(model.choices().isEmpty());
    EXPECT_FALSE(model.dealt());
    EXPECT_FALSE(model.hovered());
    EXPECT_FALSE(model.way());
    EXPECT_EQ(model.lean(), QSizeF(0, 0));
    EXPECT_FALSE(model.working());
    EXPECT_EQ(model.fill(), 0);
    EXPECT_FALSE(model.result());
    EXPECT_FALSE(model.startedIn());
    EXPECT_FALSE(model.flat);
    EXPECT_TRUE(model.frames().isEmpty());
    EXPECT_FALSE(model.aimedJob());
    // Its actions do nothing until the catcher gives it its own.
    model.reveal({QUrl::fromLocalFile("/tmp/a")});
    model.undo();
    model.mute();
    model.pause();
    model.settings();
    model.draggingOut();
}

TEST_F(NotchModelTest, PhasesStandInTheirOrder)
{
    EXPECT_LT(Phase::idle, Phase::sensing);
    EXPECT_LT(Phase::sensing, Phase::open);
    EXPECT_LT(Phase::open, Phase::working);
    EXPECT_LT(Phase::working, Phase::done);
}

TEST_F(NotchModelTest, WritingPublishesAfterSayingItWillEvenWhenNothingChanges)
{
    QStringList heard;
    QObject::connect(&model, &NotchModel::willChange, [&] { heard.append("will:" + QString::number(model.fill())); });
    QObject::connect(&model, &NotchModel::fillChanged, [&] { heard.append("fill:" + QString::number(model.fill())); });
    int changed = 0;
    QObject::connect(&model, &NotchModel::changed, [&] { ++changed; });
    model.setFill(0.86);
    model.setFill(0.86);
    EXPECT_EQ(heard, (QStringList{"will:0", "fill:0.86", "will:0.86", "fill:0.86"}));
    EXPECT_EQ(changed, 2);
}

TEST_F(NotchModelTest, EveryPublishedFieldHasItsOwnSignal)
{
    struct Case {
        const char* name;
        void (NotchModel::*signal)();
        std::function<void()> write;
    };
    const QList<Case> cases{
        {"phase", &NotchModel::phaseChanged, [&] { model.setPhase(Phase::open); }},
        {"face", &NotchModel::faceChanged, [&] { model.setFace(NotchModel::Face::done); }},
        {"notch", &NotchModel::notchChanged, [&] { model.setNotch(NotchSpot{QSizeF(200, 38), true}); }},
        {"facts", &NotchModel::factsChanged, [&] { model.setFacts(FileFacts{"a.jpg", "Photo", 5, "jpg", {}, {}, true, {}}); }},
        {"choices", &NotchModel::choicesChanged, [&] { model.setChoices(twoTiles()); }},
        {"dealt", &NotchModel::dealtChanged, [&] { model.setDealt(true); }},
        {"hovered", &NotchModel::hoveredChanged, [&] { model.setHovered(1); }},
        {"way", &NotchModel::wayChanged, [&] { model.setWay(0); }},
        {"lean", &NotchModel::leanChanged, [&] { model.setLean({0.2, -0.1}); }},
        {"working", &NotchModel::workingChanged, [&] { model.setWorking(0); }},
        {"fill", &NotchModel::fillChanged, [&] { model.setFill(1); }},
        {"result", &NotchModel::resultChanged, [&] { model.setResult(NotchResult::undone({})); }},
        {"startedIn", &NotchModel::startedInChanged, [&] { model.setStartedIn(QString("Files")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int own = 0;
        const auto connection = QObject::connect(&model, c.signal, [&] { ++own; });
        c.write();
        EXPECT_EQ(own, 1);
        QObject::disconnect(connection);
    }
}

TEST_F(NotchModelTest, HitTestsWaysBeforeTilesWithTheirMargins)
{
    model.setChoices(twoTiles());
    model.setFrames({{Target::tileAt(0), QRectF(0, 0, 140, 128)}, {Target::wayAt(0, 1), QRectF(10, 100, 40, 20)}});
    struct Case {
        QPointF point;
        std::optional<Hit> hit;
    };
    const QList<Case> cases{
        {{12, 98}, Hit{0, 1}},             // inside the way grown by 2 × 3
        {{8, 110}, Hit{0, 1}},             // on the grown way's left edge
        {{52, 110}, Hit{0, std::nullopt}}, // on its right edge: outside the way, inside the tile
        {{30, 123}, Hit{0, std::nullopt}}, // on its bottom edge
        {{-4, 50}, Hit{0, std::nullopt}},  // inside the tile grown by 5
        {{-5, -5}, Hit{0, std::nullopt}},  // the grown tile's top-left corner
        {{-6, 50}, std::nullopt},
        {{145, 50}, std::nullopt},         // the grown tile's right edge
        {{70, 133}, std::nullopt},         // its bottom edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(model.hit(c.point), c.hit);
    }
}

TEST_F(NotchModelTest, NoFramesNoHit)
{
    model.setChoices(twoTiles());
    EXPECT_FALSE(model.hit({10, 10}));
}

TEST_F(NotchModelTest, StaleFramesPastTheTilesAreNeverHit)
{
    // Frames left from a catch that had eight tiles; this one has two.
    model.setChoices(twoTiles());
    model.setFrames({{Target::tileAt(7), QRectF(500, 200, 140, 128)},
                     {Target::wayAt(1, 0), QRectF(170, 100, 40, 20)},
                     {Target::wayAt(0, 5), QRectF(10, 100, 40, 20)},
                     {Target::tileAt(1), QRectF(150, 0, 140, 128)}});
    EXPECT_FALSE(model.hit({550, 250}));
    // Tile 1 has no ways: its stale way frame counts as the tile.
    EXPECT_EQ(model.hit({180, 110}), (Hit{1, std::nullopt}));
    // Tile 0 has two ways: a frame of its sixth way is passed over.
    EXPECT_FALSE(model.hit({20, 110}));
}

TEST_F(NotchModelTest, ANewCatchClearsTheFramesAndEverythingOfTheLastCatch)
{
    model.setChoices(twoTiles());
    model.setFrames({{Target::tileAt(0), QRectF(0, 0, 140, 128)}});
    model.setHovered(0);
    model.setWay(1);
    model.setWorking(1);
    model.setFill(0.86);
    model.setDealt(true);
    model.setResult(NotchResult::failure("x", {}));
    model.setFace(NotchModel::Face::done);
    model.setPhase(Phase::done);

    QStringList order;
    for (auto [signal, name] : std::initializer_list<std::pair<void (NotchModel::*)(), const char*>>{
             {&NotchModel::notchChanged, "notch"},     {&NotchModel::factsChanged, "facts"},
             {&NotchModel::choicesChanged, "choices"}, {&NotchModel::dealtChanged, "dealt"},
             {&NotchModel::hoveredChanged, "hovered"}, {&NotchModel::wayChanged, "way"},
             {&NotchModel::workingChanged, "working"}, {&NotchModel::fillChanged, "fill"},
             {&NotchModel::resultChanged, "result"},   {&NotchModel::faceChanged, "face"},
             {&NotchModel::phaseChanged, "phase"},     {&NotchModel::startedInChanged, "startedIn"}}) {
        const QString label = name;
        QObject::connect(&model, signal, [&order, label] { order.append(label); });
    }

    const FileFacts facts{"IMG_2041.HEIC", "Photo · 2.4 MB", 2'400'000, "heic", {}, {}, true, {}};
    const QList<NotchChoice> tiles{NotchChoice(job("jpg"), {})};
    model.startCatch(NotchSpot{QSizeF(180, 24), false}, facts, tiles, QString("Files"));

    EXPECT_EQ(order, (QStringList{"notch", "facts", "choices", "dealt", "hovered", "way", "working", "fill", "result",
                                  "face", "phase", "startedIn"}));
    EXPECT_TRUE(model.frames().isEmpty());
    EXPECT_EQ(model.choices(), tiles);
    EXPECT_EQ(model.facts(), facts);
    EXPECT_EQ(model.notch().size, QSizeF(180, 24));
    EXPECT_FALSE(model.hovered());
    EXPECT_FALSE(model.way());
    EXPECT_FALSE(model.working());
    EXPECT_FALSE(model.dealt());
    EXPECT_EQ(model.fill(), 0);
    EXPECT_FALSE(model.result());
    EXPECT_EQ(model.face(), NotchModel::Face::grid);
    EXPECT_EQ(model.phase(), Phase::idle);
    EXPECT_EQ(model.startedIn(), QString("Files"));
    EXPECT_FALSE(model.hit({10, 10}));
}

TEST_F(NotchModelTest, TheAimedJobIsTheWayUnderThePointerElseTheTile)
{
    const QList<NotchChoice> tiles = twoTiles();
    model.setChoices(tiles);
    EXPECT_FALSE(model.aimedJob());
    model.setHovered(0);
    EXPECT_EQ(model.aimedJob(), tiles[0].job);
    model.setWay(0);
    EXPECT_EQ(model.aimedJob(), tiles[0].ways[0]);
    model.setWay(5);  // past the tile's two ways
    EXPECT_EQ(model.aimedJob(), tiles[0].job);
    model.setWay(-1);
    EXPECT_EQ(model.aimedJob(), tiles[0].job);
    model.setHovered(2);  // as many as there are tiles
    EXPECT_FALSE(model.aimedJob());
    model.setHovered(-1);
    EXPECT_FALSE(model.aimedJob());
}

TEST(NotchResultTest, ASuccessIsNamedAfterItsFirstFileOrItsJob)
{
    const CatchJob shrink("photrel", FileJob("shrink", "Shrink it", "a", false, {}, {}, false), 0);
    const Picture picture = std::make_shared<QImage>(4, 4, QImage::Format_ARGB32);
    const ToolKit::FileJobResult made("Saved 1.2 MB", "From 3.4 MB",
                                      {QUrl::fromLocalFile("/home/u/a smaller.jpg"), QUrl::fromLocalFile("/home/u/b.jpg")});
    const NotchResult named = NotchResult::success(made, shrink, picture);
    EXPECT_EQ(named.title, "a smaller.jpg");
    EXPECT_EQ(named.summary, "Saved 1.2 MB");
    EXPECT_EQ(named.detail, "From 3.4 MB");
    EXPECT_EQ(named.files, made.files);
    EXPECT_EQ(named.picture, picture);
    EXPECT_FALSE(named.failed);

    const NotchResult nothingMade = NotchResult::success(ToolKit::FileJobResult("Copied", "", {}), shrink, picture);
    EXPECT_EQ(nothingMade.title, "Shrink it");

    const NotchResult folder = NotchResult::success(
        ToolKit::FileJobResult("Unzipped", "", {QUrl::fromLocalFile("/home/u/photos/")}), shrink, picture);
    EXPECT_EQ(folder.title, "photos");
}

TEST(NotchResultTest, FailuresAndUndoUseTheirOwnWords)
{
    const NotchResult failed = NotchResult::failure(QString(), {});
    EXPECT_EQ(failed.title, "That didn't work");
    EXPECT_EQ(failed.summary, "Nothing was changed");
    EXPECT_EQ(failed.detail, "");
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.files.isEmpty());
    EXPECT_EQ(NotchResult::failure("That job isn't here any more.", {}).detail, "That job isn't here any more.");
    // A job that left part of its work done is never said to have changed nothing.
    const NotchResult partly = NotchResult::failure("Half of it moved.", {}, true);
    EXPECT_EQ(partly.title, "That didn't work");
    EXPECT_EQ(partly.summary, "Only part of it was done");
    EXPECT_EQ(partly.detail, "Half of it moved.");
    EXPECT_TRUE(partly.failed);

    const NotchResult undone = NotchResult::undone({});
    EXPECT_EQ(undone.title, "Undone");
    EXPECT_EQ(undone.summary, "Everything's as it was");
    EXPECT_TRUE(undone.detail.isEmpty());
    EXPECT_FALSE(undone.failed);
}

TEST(NotchResultTest, EqualityIgnoresTheDetailButNotWhichPicture)
{
    const Picture one = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
    const Picture same = one;
    const Picture twin = std::make_shared<QImage>(*one);
    EXPECT_EQ(NotchResult::failure("first", one), NotchResult::failure("second", same));
    EXPECT_NE(NotchResult::failure("first", one), NotchResult::failure("first", twin));
    EXPECT_NE(NotchResult::failure("x", {}), NotchResult::undone({}));
}

TEST(FileFactsTest, EqualityComparesTextsSizeAndWhichPictures)
{
    const Picture picture = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
    const FileFacts a{"a.jpg", "Photo", 10, "jpg", picture, {}, true, {}};
    FileFacts b = a;
    b.ext = "jpeg";
    b.isImage = false;
    EXPECT_EQ(a, b);
    b.picture = std::make_shared<QImage>(*picture);
    EXPECT_NE(a, b);
    b = a;
    b.bytes = 11;
    EXPECT_NE(a, b);
}
