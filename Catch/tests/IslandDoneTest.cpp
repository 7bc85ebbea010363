#include "Catch/Island/DoneFace.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/LiquidFill.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Panel/FilmClock.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

#include "IslandFixtures.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Catch;
using IslandFixtures::count;
using IslandFixtures::near;

namespace {

NotchResult made(QList<QUrl> files)
{
    return {QStringLiteral("IMG_2041 under 200 KB.jpg"),
            QStringLiteral("3 MB → 193 KB"),
            QStringLiteral("Under 200 KB, ready to upload"),
            std::move(files),
            IslandFixtures::photoFacts().picture,
            false};
}

class IslandDone : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.flat = true;
        model.setNotch(NotchSpot{QSizeF(190, 32), true});
        model.setFace(NotchModel::Face::done);
        model.setPhase(NotchModel::Phase::done);
        motion = std::make_unique<NotchMotion>(model.notch(), clock, false);
        motion->place(540, 112, std::nullopt);
        stage = std::make_unique<NotchStage>(model, *motion);
        stage->setClock(clock);
        first = dir.filePath("IMG_2041 under 200 KB.jpg");
        second = dir.filePath("IMG_2041 under 200 KB 2.jpg");
        for (const QString& path : {first, second}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("jpeg");
        }
    }

    QImage render()
    {
        QImage image(NotchLayout::panel.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        stage->draw(painter);
        return image;
    }

    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, stage->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(stage.get(), &event);
    }

    DoneFace::Layout layout() const { return DoneFace::layout(model, stage.get()); }

    QTemporaryDir dir;
    QString first;
    QString second;
    Platform::ManualClock clock;
    NotchModel model;
    std::unique_ptr<NotchMotion> motion;
    std::unique_ptr<NotchStage> stage;
};

bool white(const QColor& c) { return c.alpha() > 200 && c.lightness() > 150; }

} // namespace

TEST(IslandDoneLines, TheThirdLineAndTheButtonsFollowTheResult)
{
    const NotchResult failed = NotchResult::failure(QStringLiteral("The file is locked."), nullptr);
    NotchResult nothing = made({});
    nothing.detail = QStringLiteral("Copied the path");
    const struct {
        const char* name;
        std::optional<NotchResult> result;
        QString third;
        bool buttons;
    } cases[] = {
        {"no result", std::nullopt, QString(), false},
        {"made files", made({QUrl::fromLocalFile("/tmp/a.jpg")}), "Drag it straight to where it's going", true},
        {"failed", failed, "The file is locked.", false},
        {"made nothing", nothing, "Copied the path", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoneFace::thirdLine(c.result), c.third);
        EXPECT_EQ(DoneFace::hasButtons(c.result), c.buttons);
    }
}

TEST_F(IslandDone, TheFaceStartsBelowTheNotch)
{
    EXPECT_EQ(layout().face, QRectF(160, 0, 540, 112));
    EXPECT_EQ(layout().thumb.top(), 32 + 6);
    EXPECT_EQ(layout().thumb.size(), QSizeF(70, 54));
    model.setNotch(NotchSpot{QSizeF(180, 20), false});
    EXPECT_EQ(layout().thumb.top(), 24 + 6);
    EXPECT_FALSE(layout().show) << "no buttons without a result";
}

// The title, the summary in teal (coral for a failure) and the third line are drawn.
TEST_F(IslandDone, TheResultsTextsAreDrawn)
{
    const QImage empty = render();
    model.setResult(made({QUrl::fromLocalFile(first)}));
    const QImage done = render();
    const DoneFace::Layout l = layout();
    EXPECT_EQ(count(empty, l.title.toRect(), white), 0);
    EXPECT_GT(count(done, l.title.toRect(), white), 100) << "the title";
    const auto teal = [](const QColor& c) { return near(c, QColor(44, 212, 190), 40); };
    const auto coral = [](const QColor& c) { return near(c, QColor(255, 112, 84), 40); };
    EXPECT_GT(count(done, l.summary.toRect(), teal), 60) << "the summary";
    EXPECT_EQ(count(done, l.summary.toRect(), coral), 0);
    const auto grey = [](const QColor& c) { return c.alpha() > 200 && c.lightness() > 70 && c.saturation() < 30; };
    EXPECT_GT(count(done, l.third.toRect(), grey), 60) << "the third line";
    EXPECT_EQ(count(empty, l.third.toRect(), grey), 0);
    ASSERT_TRUE(l.show && l.undo);
    EXPECT_GT(count(done, l.show->toRect(), white), 20) << "\"Show\"";
    EXPECT_GT(count(done, l.undo->toRect(), white), 20) << "\"Undo\"";

    model.setResult(NotchResult::failure(QStringLiteral("The file is locked."), nullptr));
    const QImage failed = render();
    EXPECT_GT(count(failed, layout().summary.toRect(), coral), 60) << "a failure's summary";
    EXPECT_FALSE(layout().show);
}

// A job that left part of its work done says so in the summary, in the
// failure's coral; the face keeps its size and its three single lines, a
// long reason cut at the end of its line.
TEST_F(IslandDone, AFailureThatLeftPartOfItsWorkDoneSaysSoOnTheUsualFace)
{
    const QString reason = QStringLiteral(
        "Part of \u201CHarbour survey\u201D is in Desktop, the rest stayed. \u201Cdrafts/later/new "
        "soundings.txt\u201D came into it or changed while it was moved.");
    model.setResult(NotchResult::failure(reason, nullptr, true));
    const DoneFace::Layout l = layout();
    EXPECT_EQ(l.face, QRectF(160, 0, 540, 112));
    EXPECT_EQ(model.result()->summary, QStringLiteral("Only part of it was done"));
    const auto said = std::find_if(l.texts.cbegin(), l.texts.cend(),
                                   [&](const Platform::PaintedText& text) { return text.text == reason; });
    ASSERT_NE(said, l.texts.cend());
    EXPECT_TRUE(said->elides) << "the reason is one line, cut at its end";
    const QImage drawn = render();
    const auto coral = [](const QColor& c) { return near(c, QColor(255, 112, 84), 40); };
    EXPECT_GT(count(drawn, l.summary.toRect(), coral), 60) << "the summary";
}

TEST_F(IslandDone, ShowRevealsEveryFileUndoUndoesAndHoveringBrightensAButton)
{
    QList<QUrl> revealed;
    int undos = 0;
    model.reveal = [&](const QList<QUrl>& files) { revealed = files; };
    model.undo = [&] { ++undos; };
    const QList<QUrl> files{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)};
    model.setResult(made(files));
    const DoneFace::Layout l = layout();

    mouse(QEvent::MouseButtonPress, l.show->center());
    mouse(QEvent::MouseButtonRelease, l.show->center());
    EXPECT_EQ(revealed, files);
    EXPECT_EQ(undos, 0);
    // Let go elsewhere: nothing happens.
    mouse(QEvent::MouseButtonPress, l.undo->center());
    mouse(QEvent::MouseButtonRelease, l.thumb.center());
    EXPECT_EQ(undos, 0);
    mouse(QEvent::MouseButtonPress, l.undo->center());
    mouse(QEvent::MouseButtonRelease, l.undo->center());
    EXPECT_EQ(undos, 1);

    const QPoint edge(int(l.undo->left()) + 5, int(l.undo->center().y()));
    const int resting = render().pixelColor(edge).lightness();
    mouse(QEvent::MouseMove, l.undo->center(), Qt::NoButton);
    const int hovered = render().pixelColor(edge).lightness();
    EXPECT_GT(hovered, resting + 10) << "white at 0.2 instead of 0.12";
}

TEST_F(IslandDone, DraggingOutCarriesOnlyTheFirstFile)
{
    std::unique_ptr<QMimeData> none(DoneFace::dragData(model));
    EXPECT_FALSE(none->hasUrls()) << "no result: an empty item";

    model.setResult(made({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    std::unique_ptr<QMimeData> data(DoneFace::dragData(model));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(first)});

    QFile::remove(first);
    data.reset(DoneFace::dragData(model));
    EXPECT_FALSE(data->hasUrls()) << "a file that is gone cannot be offered";
}

TEST_F(IslandDone, StillPicturesShowTheFaceGrownAndWithoutTheGlint)
{
    IslandTime& time = stage->time();
    render();
    EXPECT_EQ(DoneFace::appeared(model, time), 1);
    EXPECT_FALSE(DoneFace::showsGlint(model, time));
}

// In the film the picture starts growing 0.16 s after the face comes, and the
// glint starts 0.35 s after it and takes 0.9 s to cross.
TEST_F(IslandDone, InTheFilmThePictureGrowsAndTheGlintSweepsOnTime)
{
    FilmClock film;
    stage->setFilm(&film);
    IslandTime& time = stage->time();
    EXPECT_TRUE(DoneFace::showsGlint(model, time));
    render();
    const struct {
        double at;
        bool growing;
        double glintFrom;
        double glintTo;
    } moments[] = {{0.1, false, 0, 0}, {0.3, true, 0, 0}, {0.8, true, 0.2, 0.9}, {1.4, true, 1, 1}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.at);
        film.advance(m.at);
        const double a = DoneFace::appeared(model, time);
        EXPECT_EQ(a > 0, m.growing);
        const double g = DoneFace::glint(time);
        EXPECT_GE(g, m.glintFrom);
        EXPECT_LE(g, m.glintTo);
    }
}

// Live, every new done face comes in afresh.
TEST_F(IslandDone, LiveEachDoneFaceComesInAfresh)
{
    model.flat = false;
    IslandTime& time = stage->time();
    render();
    EXPECT_EQ(DoneFace::appeared(model, time), 0);
    clock.advance(2);
    model.setResult(made({}));
    render();
    EXPECT_NEAR(DoneFace::appeared(model, time), 1, 1e-3);
    model.setFace(NotchModel::Face::grid);
    render();
    model.setFace(NotchModel::Face::done);
    render();
    EXPECT_EQ(DoneFace::appeared(model, time), 0);
}

// Live, once the island has folded to the notch with the done face still
// coming in, the face is no longer drawn; the refreshes stop all the same.
TEST_F(IslandDone, LiveTheRefreshesStopOnceTheIslandFoldedMidwayThroughTheFace)
{
    model.flat = false;
    Platform::ManualDisplayLink link;
    stage->setDisplayLink(&link);
    model.setResult(made({}));
    render();
    clock.advance(0.25);
    ASSERT_TRUE(link.tick());
    render();
    const double appeared = DoneFace::appeared(model, stage->time());
    ASSERT_GT(appeared, 0) << "the face has started to come in";
    ASSERT_LT(appeared, 1);
    ASSERT_TRUE(link.isRunning());

    // Folded to the notch: the liquid alone is drawn, the face is not.
    motion->place(190, 32, std::nullopt);
    render();
    for (int frame = 0; frame < 10 && link.isRunning(); ++frame) {
        clock.advance(1);
        link.tick();
        render();
    }
    EXPECT_FALSE(link.isRunning()) << "the folded island kept drawing a face it no longer shows";
}

TEST(IslandFill, TheWaveRidesAtTheFillLevel)
{
    const QPainterPath half = LiquidFill::path(QRectF(0, 0, 140, 128), 0.5, 0);
    for (int i = 1; i < half.elementCount() - 2; ++i) {
        const qreal y = half.elementAt(i).y;
        EXPECT_GE(y, 60 - 1e-9);
        EXPECT_LE(y, 68 + 1e-9);
    }
    EXPECT_NEAR(half.elementAt(1).y, 64, 1e-9) << "at t = 0 the wave starts on the level";

    // 126 wide: points at 0, 4, …, 124, then the closing line to the bottom right.
    const QPainterPath narrow = LiquidFill::path(QRectF(0, 0, 126, 60), 1, 0.3);
    const int points = narrow.elementCount();
    EXPECT_EQ(narrow.elementAt(points - 3).x, 124);
    EXPECT_EQ(QPointF(narrow.elementAt(points - 2)), QPointF(126, 60));
    const qreal top = LiquidFill::path(QRectF(0, 0, 126, 60), 1, 0.3).boundingRect().top();
    EXPECT_GE(top, -4 - 1e-9) << "full: the surface rides around the top edge";
    const qreal empty = LiquidFill::path(QRectF(0, 0, 126, 60), 0, 0.3).boundingRect().top();
    EXPECT_GE(empty, 56 - 1e-9) << "empty: only the crests show";
}
