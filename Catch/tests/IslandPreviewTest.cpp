#include "Catch/Island/Checker.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/PhotoFill.h"
#include "Catch/Island/Squiggle.h"
#include "Catch/Island/TilePreview.h"
#include "Catch/Panel/FilmClock.h"

#include "IslandFixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace Catch;
using IslandFixtures::count;
using IslandFixtures::near;
using PreviewKind = NotchCatalog::Preview::Kind;
using Preview = NotchCatalog::Preview;

namespace {

const QRectF kArea(7, 7, 126, 60);
const QColor kTint(0xC8, 0xE8, 0x46);

QImage draw(const TilePreview& preview, IslandTime& time, int scale = 2)
{
    QImage image(140 * scale, 74 * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    preview.paint(painter, kArea, time);
    return image;
}

TilePreview preview(const Preview& kind, bool lit, const Catch::FileFacts& facts = IslandFixtures::photoFacts())
{
    return TilePreview{kind, facts, lit, lit ? 1.0 : 0.0, QStringLiteral("tile4."), kTint, QStringLiteral("photo")};
}

// A point of the area in the picture's pixels (drawn at twice the size).
QPoint px(qreal x, qreal y) { return QPointF(2 * (kArea.left() + x), 2 * (kArea.top() + y)).toPoint(); }

bool isTeal(const QColor& c) { return near(c, QColor(44, 212, 190), 30); }

} // namespace

TEST(IslandPreview, TheCounterRunsFromTheFilesSizeDownToTheLimit)
{
    const struct {
        qint64 bytes;
        qint64 limit;
        double start;
        double target;
        bool already;
        qreal litFill;
    } cases[] = {
        {3'000'000, 200'000, 3'000'000, 200'000, false, 6.4},
        {3'000'000, 5'000'000, 3'000'000, 3'000'000, true, 96},  // the fill stops at the bar's end
        {0, 200'000, 800'000, 200'000, false, 24},               // unknown size: from four times the limit
        {400'000, 500, 400'000, 500, false, 4},                  // never under 4 points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        SCOPED_TRACE(c.limit);
        const TilePreview::Count count = TilePreview::count(c.bytes, c.limit);
        EXPECT_EQ(count.start, c.start);
        EXPECT_EQ(count.target, c.target);
        EXPECT_EQ(count.alreadyUnder, c.already);
        EXPECT_DOUBLE_EQ(TilePreview::counterFill(count, c.limit, 0), 96);
        EXPECT_NEAR(TilePreview::counterFill(count, c.limit, 1), c.litFill, 1e-9);
    }
    const TilePreview::Count count = TilePreview::count(3'000'000, 200'000);
    EXPECT_NEAR(TilePreview::counterFill(count, 200'000, 0.5), 51.2, 1e-9);
    EXPECT_DOUBLE_EQ(TilePreview::counterFill(count, 200'000, 1.2), 4) << "a spring's overshoot stays on the bar";
}

TEST(IslandPreview, TheCountersBarShrinksToTheLimitsShareAsTheTileLights)
{
    IslandTime time;
    time.setStill(true);
    const auto filled = [&](bool lit) {
        const QImage image = draw(preview(Preview::counter(200'000), lit), time);
        // The bar lies under the text, across the middle; count the tint along it.
        int widest = 0;
        for (int y = image.height() / 2; y < image.height() - 10; ++y)
            widest = std::max(widest, count(image, QRect(0, y, image.width(), 1),
                                            [](const QColor& c) { return near(c, kTint, 12); }));
        return widest / 2.0;
    };
    EXPECT_NEAR(filled(false), 96, 2);
    EXPECT_NEAR(filled(true), 6.4, 2);
}

TEST(IslandPreview, TheBadgeStartsFromTheFilesOwnFormat)
{
    const struct {
        const char* ext;
        const char* from;
    } cases[] = {{"jpeg", "JPG"}, {"JPEG", "JPG"}, {"heic", "HEIC"}, {"png", "PNG"}, {"", "FILE"}};
    for (const auto& c : cases)
        EXPECT_EQ(TilePreview::formatFrom(c.ext), c.from) << c.ext;
}

TEST(IslandPreview, WithoutAPictureEveryKindButTheCounterShowsTheSymbol)
{
    Catch::FileFacts bare = IslandFixtures::photoFacts();
    bare.picture.reset();
    const PreviewKind kinds[] = {PreviewKind::format, PreviewKind::counter, PreviewKind::resize, PreviewKind::squeeze,
                                 PreviewKind::cutout, PreviewKind::pin,     PreviewKind::page,   PreviewKind::pen,
                                 PreviewKind::read,   PreviewKind::frame,   PreviewKind::glyph};
    for (PreviewKind kind : kinds) {
        const Preview p{kind, "X", 1000};
        EXPECT_EQ(TilePreview::drawing(p, bare), kind == PreviewKind::counter ? PreviewKind::counter : PreviewKind::glyph) << int(kind);
        EXPECT_EQ(TilePreview::drawing(p, IslandFixtures::photoFacts()), kind) << int(kind);
    }
    IslandTime time;
    time.setStill(true);
    const QImage glyph = draw(preview(Preview::plain(PreviewKind::page), false, bare), time);
    EXPECT_GT(count(glyph, glyph.rect(), [](const QColor& c) { return near(c, kTint, 40); }), 100)
        << "the job's symbol in the tile's tint";
}

// Each drawing at rest and lit: what lighting the tile brings or takes away.
TEST(IslandPreview, EachDrawingPlaysOutAsTheTileLights)
{
    IslandTime time;
    time.setStill(true);
    const QImage photo = [] {
        QImage image(280, 148, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setClipRect(kArea);
        PhotoFill::paint(p, kArea, *IslandFixtures::photoFacts().picture);
        return image;
    }();
    const auto samePhoto = [&](const QImage& image, QPoint at) { return near(image.pixelColor(at), photo.pixelColor(at), 3); };
    const struct {
        const char* name;
        Preview kind;
        std::function<bool(const QImage&)> lit;  // true for the lit look, false at rest
    } cases[] = {
        {"format", Preview::format("PNG"), [](const QImage& i) { return isTeal(i.pixelColor(px(8, 49))); }},
        {"resize", Preview::resize("1280 px"), [&](const QImage& i) { return !samePhoto(i, px(3, 30)); }},
        {"squeeze", Preview::plain(PreviewKind::squeeze), [&](const QImage& i) { return !samePhoto(i, px(3, 3)); }},
        {"cutout", Preview::plain(PreviewKind::cutout),
         [](const QImage& i) { return near(i.pixelColor(px(1, 1)), QColor::fromRgbF(0.72f, 0.72f, 0.72f), 4); }},
        {"pin", Preview::plain(PreviewKind::pin),
         [](const QImage& i) { return count(i, i.rect(), [](const QColor& c) { return near(c, QColor(255, 92, 79), 12); }) < 10; }},
        {"page", Preview::plain(PreviewKind::page), [](const QImage& i) { return i.pixelColor(px(63, 54)) == QColor(Qt::white); }},
        {"pen", Preview::plain(PreviewKind::pen),
         [](const QImage& i) { return count(i, i.rect(), [](const QColor& c) { return near(c, QColor(255, 212, 77), 20); }) > 100; }},
        {"read", Preview::plain(PreviewKind::read), [](const QImage& i) { return i.pixelColor(px(20, 17.5 + 2.5)).lightness() > 200; }},
        {"frame", Preview::plain(PreviewKind::frame), [](const QImage& i) { return isTeal(i.pixelColor(px(1, 1))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.lit(draw(preview(c.kind, false), time))) << "at rest";
        EXPECT_TRUE(c.lit(draw(preview(c.kind, true), time))) << "lit";
    }
}

// In the film the three lines of the reading preview start one after another.
TEST(IslandPreview, InTheFilmTheReadLinesStartAnEighthOfASecondApart)
{
    FilmClock film;
    IslandTime time;
    time.setFilm(&film);
    const TilePreview lit = preview(Preview::plain(PreviewKind::read), true);
    draw(lit, time, 1);
    const auto grown = [&](int n) { return film.tracks().value(QStringLiteral("tile4.read%1").arg(n)).x; };
    EXPECT_EQ(grown(0), 0);
    const struct {
        double at;
        bool first, second, third;
    } moments[] = {{0.05, true, false, false}, {0.12, true, true, false}, {0.2, true, true, true}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.at);
        film.advance(m.at);
        draw(lit, time, 1);
        EXPECT_EQ(grown(0) > 0, m.first);
        EXPECT_EQ(grown(1) > 0, m.second);
        EXPECT_EQ(grown(2) > 0, m.third);
    }
}

TEST(IslandPreview, TheCheckerboardsTopLeftCellIsDark)
{
    QImage image(20, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QPainter painter(&image);
    Checker::paint(painter, QRectF(0, 0, 20, 8));
    painter.end();
    const QColor dark = QColor::fromRgbF(0.72f, 0.72f, 0.72f);
    const QColor light = QColor::fromRgbF(0.86f, 0.86f, 0.86f);
    for (QPoint p : {QPoint(0, 0), QPoint(12, 0), QPoint(6, 6), QPoint(18, 6), QPoint(19, 7)})
        EXPECT_TRUE(near(image.pixelColor(p), dark, 1)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(6, 0), QPoint(18, 0), QPoint(0, 6), QPoint(12, 6)})
        EXPECT_TRUE(near(image.pixelColor(p), light, 1)) << p.x() << "," << p.y();
}

TEST(IslandPreview, TheSquiggleRunsAcrossItsRectangle)
{
    const QPainterPath path = Squiggle::path(QRectF(10, 20, 100, 40));
    EXPECT_EQ(path.elementAt(0), QPointF(10, 20 + 30));
    EXPECT_EQ(path.currentPosition(), QPointF(110, 20 + 12));
    EXPECT_EQ(path.elementCount(), 1 + 3 * 3);
}
