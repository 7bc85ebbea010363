#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Surfaces/FrostCard.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Surfaces/FrostShadow.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Design/Surfaces/SoftTint.h"

#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ToolKit;
using ToolKit::Testing::DesignTest;
using ToolKit::Testing::inkedPixels;
using ToolKit::Testing::near;

namespace {

class FrostSurfaces : public DesignTest {
protected:
    static QImage canvas(int w, int h)
    {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
    template <typename Draw>
    static QImage drawn(int w, int h, Draw draw)
    {
        QImage image = canvas(w, h);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        return image;
    }
    static QImage background(const Theme& theme, int w = 60, int h = 60)
    {
        return drawn(w, h, [&](QPainter& p) { FrostSurface::background(p, QRectF(0, 0, w, h), theme); });
    }
};

// A view that records resets, to see a theme change reach it.
class Probe : public FrostWidget {
public:
    int resets = 0;
    void resetViewState() override
    {
        ++resets;
        FrostWidget::resetViewState();
    }

protected:
    void paint(QPainter&) override {}
};

} // namespace

TEST_F(FrostSurfaces, PillHasHalfCircleEndsAndInsets)
{
    const FrostPill pill;
    EXPECT_EQ(pill.inset(), 0);
    const QPainterPath capsule = pill.path(QRectF(0, 0, 44, 26));
    EXPECT_EQ(capsule.boundingRect(), QRectF(0, 0, 44, 26));
    // The ends are half circles of radius 13: the corner is outside, a point
    // on the end circle's edge just inside.
    EXPECT_FALSE(capsule.contains(QPointF(1, 1)));
    EXPECT_TRUE(capsule.contains(QPointF(13 - 13 * 0.7, 13 - 13 * 0.7 + 0.5)));
    EXPECT_TRUE(capsule.contains(QPointF(22, 0.5)));

    const FrostPill inset = pill.inset(2);
    EXPECT_EQ(inset.inset(), 2);
    EXPECT_EQ(inset.inset(1).inset(), 3);
    EXPECT_EQ(inset.path(QRectF(0, 0, 44, 26)).boundingRect(), QRectF(2, 2, 40, 22));

    // A square gives a circle.
    const QPainterPath circle = pill.path(QRectF(0, 0, 20, 20));
    EXPECT_FALSE(circle.contains(QPointF(2, 2)));
    EXPECT_TRUE(circle.contains(QPointF(10, 0.5)));
    // An inset that leaves no area draws nothing.
    EXPECT_TRUE(pill.inset(13).path(QRectF(0, 0, 44, 26)).isEmpty());
}

TEST_F(FrostSurfaces, BackgroundIsTheThemesInkInEachBuiltInTheme)
{
    EXPECT_TRUE(near(background(Theme::midnight()).pixelColor(30, 30), hex("#0A0A0B"), 0));
    EXPECT_TRUE(near(background(Theme::coral()).pixelColor(30, 30), hex("#FFFFFF"), 0));
}

TEST_F(FrostSurfaces, BackgroundColoursMakeATopToBottomGradient)
{
    Theme theme = Theme::midnight();
    theme.background = {"#FF0000", "#0000FF"};
    const QImage image = background(theme, 20, 100);
    EXPECT_GT(image.pixelColor(10, 0).red(), 240);
    EXPECT_GT(image.pixelColor(10, 99).blue(), 240);
    EXPECT_EQ(image.pixelColor(0, 50), image.pixelColor(19, 50));

    theme.background = {"#123456"};
    const QImage flat = background(theme, 20, 100);
    EXPECT_EQ(flat.pixelColor(10, 0), flat.pixelColor(10, 99));

    // A colour text that does not read gives a clear stop; the others still draw.
    theme.background = {"#00FF00", "nonsense"};
    const QImage broken = background(theme, 20, 100);
    EXPECT_GT(broken.pixelColor(10, 0).green(), 240);
    EXPECT_LT(broken.pixelColor(10, 99).alpha(), 10);
}

TEST_F(FrostSurfaces, OnlyTheFirstThreeGlowsAreDrawn)
{
    Theme three = Theme::midnight();
    three.glows = {"#FF0000", "#00FF00", "#0000FF"};
    Theme five = three;
    five.glows << "#FFFFFF" << "#FFFF00";
    EXPECT_EQ(background(three), background(five));
    EXPECT_NE(background(three), background(Theme::midnight()));
    Theme broken = three;
    broken.glows = {"not a colour"};
    EXPECT_EQ(background(broken), background(Theme::midnight()));
}

TEST_F(FrostSurfaces, CardShadowsFollowSchemeAndLift)
{
    struct Case {
        bool dark;
        bool lifted;
        qreal opacity;
        qreal radius;
        QPointF offset;
    };
    const Case cases[] = {
        {true, true, 0.34, 14, {0, 6}},
        {true, false, 0.2, 6, {0, 2}},
        {false, true, 0.13, 14, {0, 6}},
        {false, false, 0.05, 6, {0, 2}},
    };
    for (const Case& c : cases) {
        const FrostSurface::Shadow shadow = FrostSurface::glassShadow(c.dark, c.lifted);
        EXPECT_DOUBLE_EQ(shadow.opacity, c.opacity);
        EXPECT_DOUBLE_EQ(shadow.radius, c.radius);
        EXPECT_EQ(shadow.offset, c.offset);
    }
}

TEST_F(FrostSurfaces, GlassBordersAndFills)
{
    const QRectF card(10, 10, 80, 60);
    const auto glass = [&](bool lifted, bool chosen) {
        return drawn(100, 90, [&](QPainter& p) { FrostSurface::glass(p, card, 12, lifted, chosen); });
    };
    const QImage rest = glass(false, false);
    EXPECT_TRUE(near(rest.pixelColor(50, 40), Frost::surface()));
    EXPECT_TRUE(near(rest.pixelColor(50, 10), Frost::border()));
    const QImage lifted = glass(true, false);
    EXPECT_TRUE(near(lifted.pixelColor(50, 40), Frost::surfaceRaised()));
    EXPECT_TRUE(near(lifted.pixelColor(50, 10), Frost::borderStrong()));
    // The chosen border is the selected colour, the selected border width wide.
    const QImage chosen = glass(false, true);
    EXPECT_TRUE(near(chosen.pixelColor(50, 10), Frost::selected()));
    EXPECT_TRUE(near(chosen.pixelColor(50, 11), Frost::selected()));
    EXPECT_TRUE(near(chosen.pixelColor(50, 12), Frost::surface()));
    // The shadow falls below the card.
    EXPECT_GT(rest.pixelColor(50, 72).alpha(), 0);
    EXPECT_GT(lifted.pixelColor(50, 74).alpha(), rest.pixelColor(50, 74).alpha());
}

TEST_F(FrostSurfaces, SelectableLooksSelectedWhateverTheHover)
{
    const auto selectable = [&](bool selected, bool hovering) {
        return drawn(60, 40, [&](QPainter& p) { FrostSurface::selectable(p, QRectF(0, 0, 60, 40), 8, selected, hovering); });
    };
    EXPECT_EQ(selectable(true, true), selectable(true, false));
    EXPECT_NE(selectable(false, true), selectable(false, false));
    EXPECT_TRUE(near(selectable(false, true).pixelColor(30, 0), Frost::borderStrong()));
    EXPECT_TRUE(near(selectable(false, false).pixelColor(30, 0), Frost::border()));
    EXPECT_TRUE(near(selectable(false, true).pixelColor(30, 20), Frost::surfaceRaised()));
}

TEST_F(FrostSurfaces, PlateWithAToneHasAWiderBorderOfTheTone)
{
    const QColor tone = hex("#FF0000");
    const QImage toned = drawn(120, 100, [&](QPainter& p) { FrostSurface::plate(p, QRectF(20, 20, 80, 50), 10, tone); });
    EXPECT_TRUE(near(toned.pixelColor(60, 20), tone, 4));
    EXPECT_GT(toned.pixelColor(60, 21).red(), 100);
    const QImage plain = drawn(120, 100, [&](QPainter& p) { FrostSurface::plate(p, QRectF(20, 20, 80, 50), 10, std::nullopt); });
    EXPECT_TRUE(near(plain.pixelColor(60, 20), Frost::borderStrong()));
    EXPECT_TRUE(near(plain.pixelColor(60, 45), Frost::surface()));
}

TEST_F(FrostSurfaces, SoftWashStrengthScalesItsOpacity)
{
    const QRectF area(0, 0, 100, 100);
    const QImage none = drawn(100, 100, [&](QPainter& p) {
        FrostSurface::softWash(p, area, SoftTint::teal, 0, QPointF(0.5, 0.5), 50);
    });
    EXPECT_EQ(inkedPixels(none), 0);
    const QImage strong = drawn(100, 100, [&](QPainter& p) {
        FrostSurface::softWash(p, area, SoftTint::teal, 2, QPointF(0.5, 0.5), 50);
    });
    EXPECT_NEAR(strong.pixelColor(50, 50).alphaF(), 0.4, 0.02);
    EXPECT_EQ(strong.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(SoftTint::all, (std::array<std::uint32_t, 5>{0xFFB040, 0x2CD4BE, 0x60D684, 0xFF7054, 0xC8E846}));
}

TEST_F(FrostSurfaces, ShadowMaskIsSoftAndSymmetric)
{
    const QImage mask = FrostShadow::mask(QSizeF(20, 20), 4, 6, 1);
    const int margin = static_cast<int>(FrostShadow::reach(6));
    EXPECT_EQ(mask.width(), 20 + 2 * margin);
    const int mid = mask.width() / 2;
    EXPECT_GT(mask.pixelColor(mid, mid).alpha(), 200);
    EXPECT_GT(mask.pixelColor(mid, margin - 2).alpha(), 0);
    EXPECT_LT(mask.pixelColor(mid, margin - 2).alpha(), mask.pixelColor(mid, margin + 2).alpha());
    EXPECT_EQ(mask.pixelColor(mid, 3).alpha(), mask.pixelColor(mid, mask.height() - 4).alpha());
    EXPECT_EQ(mask.pixelColor(0, 0).alpha(), 0);
}

TEST_F(FrostSurfaces, IconTileTakesItsColoursFromTheTheme)
{
    EXPECT_DOUBLE_EQ(FrostIcon::symbolSize(28), 12.88);
    EXPECT_DOUBLE_EQ(FrostIcon::cornerRadius(28), 28 * 0.28);
    FrostIcon loud("photo", 38, false);
    const QImage tile = grab(loud);
    EXPECT_EQ(tile.size(), QSize(38, 38));
    EXPECT_TRUE(near(tile.pixelColor(19, 2), Frost::accent()));
    // The corner lies outside the rounded tile.
    EXPECT_EQ(tile.pixelColor(0, 0).alpha(), 0);
    // The symbol is drawn in the accent's ink.
    int ink = 0;
    for (int x = 0; x < 38; ++x)
        ink += near(tile.pixelColor(x, 19), Frost::onAccent(), 10) ? 1 : 0;
    EXPECT_GT(ink, 0);

    FrostIcon quiet("photo", 38, true);
    const QImage calm = grab(quiet);
    EXPECT_TRUE(near(calm.pixelColor(19, 3), Frost::surfaceRaised()));
    EXPECT_TRUE(near(calm.pixelColor(19, 0), Frost::border()));
}

TEST_F(FrostSurfaces, RootPaintsTheBackgroundAndRestartsViewsOnAThemeChange)
{
    FrostRoot root;
    auto* content = new QWidget;
    auto* probe = new Probe;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(probe);
    root.setContent(content);
    EXPECT_TRUE(near(grab(root, QSize(80, 60)).pixelColor(2, 58), hex("#0A0A0B"), 0));
    EXPECT_EQ(root.themeId(), "midnight");

    probe->setHovering(true);
    QSignalSpy changed(&root, &FrostRoot::themeChanged);
    useTheme("coral");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(root.themeId(), "coral");
    EXPECT_FALSE(probe->hovering());
    EXPECT_EQ(probe->resets, 1);
    EXPECT_TRUE(near(grab(root, QSize(80, 60)).pixelColor(2, 58), hex("#FFFFFF"), 0));
    EXPECT_TRUE(near(root.palette().color(QPalette::WindowText), hex("#222222"), 0));
    EXPECT_EQ(FrostRoot::of(probe), &root);

    // An overlay root draws no background of its own.
    FrostRoot overlay(FrostRoot::Kind::overlay);
    overlay.setAttribute(Qt::WA_TranslucentBackground);
    EXPECT_EQ(overlay.kind(), FrostRoot::Kind::overlay);
}

TEST_F(FrostSurfaces, CardPadsItsContentOnGlass)
{
    // The shadow is an effect, which Qt draws for child widgets: the card
    // stands in a window, 20 from its edges.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* card = new FrostCard(16, 16);
    card->contentLayout()->addWidget(new FrostLabel("Row", FrostText::body, Frost::Token::text));
    layout->addWidget(card);
    const QImage image = grab(window, QSize(160, 100));
    EXPECT_EQ(card->contentLayout()->contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_EQ(card->geometry(), QRect(20, 20, 120, 60));
    EXPECT_TRUE(near(image.pixelColor(80, 20), Frost::border()));
    EXPECT_TRUE(near(image.pixelColor(28, 50), Frost::surface()));
    // Outside a glass theme the card casts a shadow below itself.
    EXPECT_NE(card->graphicsEffect(), nullptr);
    EXPECT_GT(image.pixelColor(80, 82).alpha(), 0);
    card->setChosen(true);
    EXPECT_TRUE(near(grab(window, QSize(160, 100)).pixelColor(80, 21), Frost::selected()));
}
