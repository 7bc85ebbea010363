#include "CatchApp/Film/Maker/FilmMaker.h"

#include "FilmStandIn.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

int brightness(const QColor& c) { return (c.red() + c.green() + c.blue()) / 3; }

// A wide shot of the upload desk with the pointer resting at (300, 700), a
// caption for the first five seconds and the end card from six.
class FilmFrameTest : public ::testing::Test {
protected:
    FilmFrameTest()
    {
        FilmScript script;
        script.fps = 10;
        script.duration = 8;
        script.scene = QStringLiteral("upload");
        script.end = 6.0;
        script.lines = {{QStringLiteral("Drag any file up to the notch"), 0, 5, std::nullopt}};
        FilmScript::Key rest;
        rest.at = QStringLiteral("300,700");
        script.pointer = {rest};
        script.camera = {{0, QStringLiteral("wide"), 1.4}};
        maker = std::make_unique<FilmMaker>(script, QList<DeskItem>{}, std::make_shared<FilmStandIn::Provider>());
    }

    QImage at(double t)
    {
        maker->step(t);
        return maker->frame(t, true);
    }

    std::unique_ptr<FilmMaker> maker;
};

// A desk point in a frame of the wide shot (scale 1920 / 1512).
QPoint onFrame(qreal x, qreal y) { return QPoint(qRound(x * 1920 / 1512), qRound(y * 1920 / 1512)); }

} // namespace

TEST_F(FilmFrameTest, DrawsTheDeskThePointerTheCaptionAndTheEndCard)
{
    const QImage captioned = at(1.0);
    const QImage plain = at(5.5);
    ASSERT_EQ(captioned.size(), QSize(1920, 1080));
    ASSERT_EQ(plain.size(), QSize(1920, 1080));

    // The notch at the top of the desk is black.
    EXPECT_LT(brightness(plain.pixelColor(onFrame(756, 16))), 8);
    // The pointer: a black arrow with a white rim at its place.
    EXPECT_LT(brightness(plain.pixelColor(onFrame(302.5, 708))), 40);
    EXPECT_GT(brightness(plain.pixelColor(onFrame(299.6, 700.4))), 200);
    // The caption's bubble darkens the bottom centre, above the 64 pixels left free.
    EXPECT_LT(brightness(captioned.pixelColor(960, 1010)), brightness(plain.pixelColor(960, 1010)) - 40);
    EXPECT_EQ(captioned.pixelColor(960, 1030), plain.pixelColor(960, 1030));

    // The end card: the scene darkened and blurred behind white words.
    const QImage end = at(6.9);
    EXPECT_LT(brightness(end.pixelColor(60, 540)), brightness(plain.pixelColor(60, 540)) * 0.35 + 2);
    int white = 0;
    for (int y = 380; y < 700; ++y)
        for (int x = 700; x < 1220; ++x)
            white += brightness(end.pixelColor(x, y)) > 230 ? 1 : 0;
    EXPECT_GT(white, 2000);
    EXPECT_LT(brightness(end.pixelColor(onFrame(302.5, 708))) - brightness(end.pixelColor(onFrame(299.6, 700.4))), 60);

    // Frames that are not kept are drawn at a tenth.
    EXPECT_EQ(maker->frame(7.0, false).size(), QSize(192, 108));
}
