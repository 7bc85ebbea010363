/*
 * Renders marks over known pictures and judges the result by the colour of chosen pixels.
 * drawChecks first compares unmarked noise pictures with their own renders, then makes one grey
 * 400 × 300 picture that the remaining groups draw on, so their coordinates and expected colours
 * depend on it. The sample helpers build a mark, checkDrawsInPlace or renderMark turns it into
 * bitmaps, and the groups probe pixels on both sides of where the paint should stop. Checks that
 * need several marks build a Document and use renderAll. No group relies on another having run.
 */
#include "Inkwen/SelfTest/DrawChecks.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/Model/Document.h"
#include "Inkwen/Model/MarkColor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/SelfTest/RenderProbes.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <algorithm>
#include <cmath>

namespace Inkwen::SelfTest {
namespace {

// Whole channel values from 0 to 255, in the order nearColour takes them.
struct Rgb {
    int red, green, blue;
};

// Doubles as the sign of an untouched pixel: a probe that expects grey says that no paint reached
// it, so this has to be the colour greyPicture fills with.
constexpr Rgb grey{128, 136, 144};
constexpr Rgb red{255, 59, 48};
constexpr Rgb yellow{255, 204, 0};
constexpr Rgb green{40, 185, 74};
constexpr Rgb blue{0, 122, 255};
constexpr Rgb purple{175, 82, 222};
constexpr Rgb black{17, 17, 17};
constexpr Rgb white{255, 255, 255};
// What the highlighter's yellow gives over grey, which fits an opacity of about 0.42: red 128 +
// 0.42 × 127 ≈ 181, green 136 + 0.42 × 68 ≈ 165, blue 144 − 0.42 × 144 ≈ 84. A change to either
// colour or to the opacity changes this value too.
constexpr Rgb bandOverGrey{181, 165, 84};

// Probes one pixel, counted in the bitmap's own pixels and not in points. The small default
// tolerance leaves room for rounding; callers widen it where the colour next to the probe may
// bleed in, as at the ring of a step.
bool at(const Bitmap& b, qint64 x, qint64 y, Rgb c, int tolerance = 2)
{
    return nearColour(b.pixel(x, y), c.red, c.green, c.blue, tolerance);
}

// Sets the three style fields these checks vary and leaves the others as plainMark made them. The
// points are moved on, so the caller's list is copied when it passes a named one, as shapes does
// with its shared box.
Mark sample(MarkKind kind, MarkColor colour, Thickness thickness, QList<QPointF> points, bool filled = false)
{
    Mark mark = plainMark(kind, std::move(points));
    mark.style.color = colour;
    mark.style.thickness = thickness;
    mark.style.filled = filled;
    return mark;
}

// The place and size are fixed because texts counts on both: it expects no ink above y = 80 and
// measures its line height at size 40.
Mark textSample(MarkColor colour, QString text, bool backing)
{
    Mark mark = plainMark(MarkKind::text, {QPointF(60, 80)}, std::move(text), 40);
    mark.style.color = colour;
    mark.style.backing = backing;
    return mark;
}

// The radius goes in the argument that carries the letter size for text, and the text stays empty:
// the number a step shows isn't given here.
Mark stepSample(MarkColor colour, QPointF centre, double radius)
{
    Mark mark = plainMark(MarkKind::step, {centre}, {}, radius);
    mark.style.color = colour;
    return mark;
}

QString number(double value) { return ToolKit::ValueText::decimal(value); }

// The document's sheet rendered with a fresh patch cache.
QImage renderAll(const Document& document)
{
    PatchCache patches;
    return document.sheet().render(patches);
}

void picturesWithoutMarks(CheckRecorder& recorder)
{
    struct Case {
        int width, height, unit;
    };
    for (const Case c : {Case{400, 300, 1}, Case{801, 499, 2}, Case{1, 1, 1}, Case{37, 1201, 3}}) {
        // Stays false when the noise picture can't be made, so that case is recorded as a failure
        // and not passed over.
        bool passed = false;
        if (const auto noise = noisePicture(c.width, c.height)) {
            const Sheet sheet{Picture{Picture::nextID(), *noise, double(c.unit), true}, {}, 1, 1, 0};
            PatchCache patches;
            const QImage render = sheet.render(patches);
            const auto rendered = Bitmap::from(render);
            const auto original = Bitmap::from(*noise);
            // The sizes are compared before the pixels, and an empty changedBox means that no
            // pixel differs.
            passed = !render.isNull() && render.width() == c.width && render.height() == c.height && rendered &&
                     original && !changedBox(*rendered, *original);
        }
        recorder.check(QStringLiteral("draw: a %1 × %2 picture at %3× with no marks renders at exactly its own size, "
                                      "pixel for pixel")
                           .arg(c.width)
                           .arg(c.height)
                           .arg(c.unit),
                       passed);
    }
}

// A line through y = 100 has its middle on the edge between rows 99 and 100, so its width spreads
// evenly over both sides, and the probes below are mirrored about that edge.
void lines(CheckRecorder& recorder, const QImage& picture)
{
    struct Width {
        Thickness thickness;
        const char* name;
        // How many rows beyond 99 and 100 still have the full colour. Medium covers rows 98 to
        // 101, so e is 1 and the grey probes fall on 96 and 103. Thick covers 96.5 to 103.5, so e
        // is 2: rows 97 and 102 are full, 96 and 103 are half covered and skipped, and 95 and 104
        // must be grey.
        int e;
        // Goes into the check's title; the probes work from e, so a new width needs both numbers
        // changed.
        int pixels;
    };
    for (const Width w : {Width{Thickness::thin, "thin", 0, 2}, Width{Thickness::medium, "medium", 1, 4},
                          Width{Thickness::thick, "thick", 2, 7}}) {
        const Mark line = sample(MarkKind::line, MarkColor::red, w.thickness, {QPointF(50, 100), QPointF(350, 100)});
        const QString name = QString::fromLatin1(w.name);
        const auto b = checkDrawsInPlace(recorder, QStringLiteral("a ") + name + QStringLiteral(" line"), line, picture, 1, 1.5, 0.7);
        // Without a bitmap there is nothing to probe, and the loop goes on with the next width.
        if (!b)
            continue;
        const int e = w.e;
        recorder.check(QStringLiteral("draw: a %1 line is %2 px wide, in its colour, on a 1× picture").arg(name).arg(w.pixels),
                       at(*b, 200, 100, red) && at(*b, 200, 100 + e, red) && at(*b, 200, 99 - e, red) &&
                           at(*b, 200, 102 + e, grey) && at(*b, 200, 97 - e, grey),
                       [&] { return describePixel(b->pixel(200, 100 + e)) + u' ' + describePixel(b->pixel(200, 102 + e)); });
    }

    // The points are in picture pixels and stay put at 2×, while the thickness is scaled: 4 px
    // become 8, rows 96 to 103, with 94 and 105 left grey.
    const Mark blueLine = sample(MarkKind::line, MarkColor::blue, Thickness::medium, {QPointF(50, 100), QPointF(350, 100)});
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a line on a 2× picture"), blueLine, picture, 2, 1.5, 0.7))
        recorder.check(QStringLiteral("draw: on a 2× picture the same line is twice as many pixels wide"),
                       at(*b, 200, 103, blue) && at(*b, 200, 96, blue) && at(*b, 200, 105, grey) && at(*b, 200, 94, grey));
    // Half of 4 px is 2, so the round end at x = 50 reaches back to 48: pixel 49 is painted and
    // pixel 46 isn't. At the other end, pixel 350 lies just past the last point and is painted.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a line"), blueLine, picture, 1, 1.5, 0.7))
        recorder.check(QStringLiteral("draw: a line has round ends that reach half its width past its points"),
                       at(*b, 49, 100, blue) && at(*b, 350, 100, blue) && at(*b, 46, 100, grey) && at(*b, 48, 97, grey));
}

void colours(CheckRecorder& recorder, const QImage& picture)
{
    for (const MarkColor colour : MarkColors::all()) {
        // Filled, so the probe at (150, 130) lies deep inside flat colour, where no smoothed edge
        // can alter it.
        const Mark box = sample(MarkKind::rectangle, colour, Thickness::medium, {QPointF(100, 100), QPointF(200, 160)}, true);
        const auto pair = renderMark(box, picture, 1);
        // Taken from MarkColors and not from the constants above, so this compares the renderer
        // with the palette itself, within 1 per channel. The constants pin the actual values in
        // the other groups.
        const QColor wanted = MarkColors::color(colour);
        const bool passed = pair && nearColour(pair->first.pixel(150, 130), wanted.red(), wanted.green(), wanted.blue(), 1);
        recorder.check(QStringLiteral("draw: ") + MarkColors::rawValue(colour) + QStringLiteral(" is drawn as exactly its colour"),
                       passed, [&] {
                           return pair ? QStringLiteral("Optional(") + describePixel(pair->first.pixel(150, 130)) + u')'
                                       : QStringLiteral("nil");
                       });
    }
    // Later checks lean on this split: yellow text expects a black plate and a yellow step a black
    // number, while red expects white for both.
    const QList<MarkColor> light{MarkColor::yellow, MarkColor::white, MarkColor::orange, MarkColor::green};
    const QList<MarkColor> dark{MarkColor::red, MarkColor::blue, MarkColor::purple, MarkColor::black};
    recorder.check(QStringLiteral("draw: light colours get dark on top of them and dark colours get white"),
                   std::all_of(light.begin(), light.end(), [](MarkColor c) { return MarkColors::isLight(c); }) &&
                       std::none_of(dark.begin(), dark.end(), [](MarkColor c) { return MarkColors::isLight(c); }));
}

// Points are edges between pixels, so a shape from 100 to 300 has 100 as its first column and 299
// as its last. The probes are placed by that rule.
void shapes(CheckRecorder& recorder, const QImage& picture)
{
    const Mark arrow = sample(MarkKind::arrow, MarkColor::red, Thickness::medium, {QPointF(50, 150), QPointF(300, 150)});
    // The tip is at x = 300. Row 154 is painted at x = 288 but grey at x = 150, which shows a head
    // wider than the shaft; row 160 bounds the head's width, and column 303 shows that it stops at
    // the tip.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("an arrow"), arrow, picture, 1, 1.5, 0.3))
        recorder.check(QStringLiteral("draw: an arrow has a shaft and a head wider than the shaft, ending at its tip"),
                       at(*b, 150, 150, red) && at(*b, 288, 154, red) && at(*b, 288, 146, red) && at(*b, 296, 150, red) &&
                           at(*b, 150, 154, grey) && at(*b, 303, 150, grey) && at(*b, 288, 160, grey));
    const Mark slanted = sample(MarkKind::arrow, MarkColor::green, Thickness::thick, {QPointF(60, 250), QPointF(200, 60)});
    // No pixels are probed for the slanted arrow; what checkDrawsInPlace records is the whole
    // test.
    checkDrawsInPlace(recorder, QStringLiteral("a slanted thick arrow"), slanted, picture, 1, 1.5, 0.3);

    // Shared by the two rectangles and the two ellipses, so their probes can be compared: columns
    // 100 to 299, rows 100 to 199.
    const QList<QPointF> box{QPointF(100, 100), QPointF(300, 200)};
    const Mark outlined = sample(MarkKind::rectangle, MarkColor::red, Thickness::medium, box);
    // The outline lies half on either side of the edge: 4 px about x = 100 are columns 98 to 101.
    // So 100 is red, 96 is outside it, and (104, 104) is already past its inner corner.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("an outlined rectangle"), outlined, picture, 1, 1.5, 0.7))
        recorder.check(QStringLiteral("draw: an outlined rectangle paints its outline and leaves its inside alone"),
                       at(*b, 100, 150, red) && at(*b, 200, 100, red) && at(*b, 299, 150, red) && at(*b, 200, 199, red) &&
                           at(*b, 200, 150, grey) && at(*b, 104, 104, grey) && at(*b, 96, 150, grey));
    const Mark filled = sample(MarkKind::rectangle, MarkColor::red, Thickness::medium, box, true);
    // A fill ends at the box and isn't widened by the thickness: columns 99 and 300 stay grey,
    // though an outline would paint both.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a filled rectangle"), filled, picture, 1, 0.5, 0.7))
        recorder.check(QStringLiteral("draw: a filled rectangle paints all of itself, edge to edge"),
                       at(*b, 200, 150, red) && at(*b, 100, 100, red) && at(*b, 299, 199, red) && at(*b, 99, 150, grey) &&
                           at(*b, 300, 150, grey));
    const Mark ellipse = sample(MarkKind::ellipse, MarkColor::purple, Thickness::medium, box);
    // The centre is (200, 150) and the half axes are 100 and 50. For (104, 104) that gives 0.96² +
    // 0.92² ≈ 1.77, which is over 1 and so outside the curve, even with the outline's 2 px added.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("an outlined ellipse"), ellipse, picture, 1, 1.5, 0.7))
        recorder.check(QStringLiteral("draw: an outlined ellipse paints its curve, not its middle nor its box's corners"),
                       at(*b, 100, 150, purple) && at(*b, 200, 100, purple) && at(*b, 299, 150, purple) &&
                           at(*b, 200, 150, grey) && at(*b, 104, 104, grey));
    const Mark filledEllipse = sample(MarkKind::ellipse, MarkColor::purple, Thickness::medium, box, true);
    // The probe at (110, 150) is inside, as 0.9² = 0.81 is below 1, while the box's corner at
    // (104, 104) must stay grey.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a filled ellipse"), filledEllipse, picture, 1, 0.5, 0.7))
        recorder.check(QStringLiteral("draw: a filled ellipse paints inside its curve only"),
                       at(*b, 200, 150, purple) && at(*b, 110, 150, purple) && at(*b, 104, 104, grey));
}

void strokes(CheckRecorder& recorder, const QImage& picture)
{
    // The band is 18 px about y = 150, so it covers rows 141 to 158.
    const Mark band = sample(MarkKind::highlighter, MarkColor::yellow, Thickness::medium, {QPointF(100, 150), QPointF(300, 150)});
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a highlighter band"), band, picture, 1, 0.5, 0.7)) {
        // The last probe is a negative one: even with a wide tolerance of 20 the band must not
        // pass for plain yellow, which is what an opaque stroke would leave.
        recorder.check(QStringLiteral("draw: a highlighter band is see-through: the picture shows under its colour"),
                       at(*b, 200, 150, bandOverGrey) && at(*b, 200, 142, bandOverGrey) && at(*b, 200, 158, bandOverGrey) &&
                           !at(*b, 200, 150, yellow, 20),
                       [&] { return describePixel(b->pixel(200, 150)) + QStringLiteral(" expected (181, 165, 84)"); });
        // Rows 140 and 160 bound the width. Columns 100 and 299 are painted while 99 and 300
        // aren't, so the ends add no length, unlike the round ends of a line.
        recorder.check(QStringLiteral("draw: …18 px wide at medium, with square ends exactly where the drag began and ended"),
                       at(*b, 200, 160, grey) && at(*b, 200, 140, grey) && at(*b, 100, 150, bandOverGrey) &&
                           at(*b, 299, 150, bandOverGrey) && at(*b, 99, 150, grey) && at(*b, 300, 150, grey));
    }
    const Mark pen = sample(MarkKind::pen, MarkColor::black, Thickness::thick,
                            {QPointF(50, 50), QPointF(150, 50), QPointF(150, 150), QPointF(250, 150)});
    // The painted probes sit along the straight parts, away from the two corners, because rounding
    // moves the stroke there. The grey one at (100, 100) is halfway between the first and third
    // points, where a stroke that skipped the second would pass.
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a pen stroke"), pen, picture, 1, 1.5, 0.7))
        recorder.check(QStringLiteral("draw: a pen stroke passes along its points, rounding the corners between them"),
                       at(*b, 80, 50, black) && at(*b, 150, 100, black) && at(*b, 220, 150, black) && at(*b, 80, 60, grey) &&
                           at(*b, 100, 100, grey));
    // One point is enough for a pen: it leaves a dot round that point, and the pixel 5 px to the
    // right is already outside it.
    const Mark dot = sample(MarkKind::pen, MarkColor::white, Thickness::thick, {QPointF(200, 200)});
    if (const auto b = checkDrawsInPlace(recorder, QStringLiteral("a pen dot"), dot, picture, 1, 1, 0.7))
        recorder.check(QStringLiteral("draw: a pen dot is a dot as wide as the pen"), at(*b, 200, 200, white) && at(*b, 205, 200, grey));
}

// Turns a coordinate into the pixel that contains it by dropping the fraction, so 63.9 gives 63.
// That rounds down only from zero upwards, which holds for the boxes used here.
int whole(double value) { return int(value); }

// The expected places come from the mark's own bounds and not from fixed numbers, since the width
// of the letters depends on the font.
void texts(CheckRecorder& recorder, const QImage& picture)
{
    const Mark words = textSample(MarkColor::red, QStringLiteral("HELLO WORLD"), false);
    {
        const auto pair = renderMark(words, picture, 1);
        // Empty both when the render failed and when no pixel changed. Either way there is no box
        // to measure, so a plain failure is recorded.
        const auto box = pair ? changedBox(pair->first, pair->second) : std::nullopt;
        if (!box) {
            recorder.check(QStringLiteral("draw: text changes the picture"), false);
        } else {
            const QRectF n = words.bounds();
            // Counts pixels that have the full text colour within 3. The smoothed edges of the
            // letters are a mix with grey and don't count, so this measures the solid part of the
            // strokes.
            int ink = 0;
            for (int y = whole(n.top()); y < whole(n.bottom()); ++y)
                for (int x = whole(n.left()); x < whole(n.right()); ++x)
                    if (at(pair->first, x, y, red, 3))
                        ++ink;
            const QRectF b(*box);
            // One pixel of spill is allowed on each side for smoothing. The lower limits catch
            // text that is cut short or faint: the ink must span over 90% of the width, be more
            // than 20 px tall and have over 800 solid pixels.
            recorder.check(QStringLiteral("draw: text is drawn inside its box, in its colour, and nowhere else"),
                           n.adjusted(-1, -1, 1, 1).contains(b) && b.width() > 0.9 * n.width() && b.height() > 20 && ink > 800,
                           [&] {
                               return QStringLiteral("changed ") + describeRect(b) + QStringLiteral(" in ") + describeRect(n) +
                                      QStringLiteral(", %1 px of ink").arg(ink);
                           });
            recorder.check(QStringLiteral("draw: text without a backing leaves the picture showing between the letters"),
                           at(pair->first, whole(n.left()) + 1, whole(n.top()) + 1, grey));
        }
    }
    const Mark backed = textSample(MarkColor::red, QStringLiteral("HELLO WORLD"), true);
    if (const auto pair = renderMark(backed, picture, 1)) {
        if (const auto box = changedBox(pair->first, pair->second)) {
            const QRectF p = backed.bounds();
            const QRectF b(*box);
            const Bitmap& r = pair->first;
            // The probes lie 3 px in from the middle of the top, left and right sides, on the
            // plate's margin and clear of the letters. Unlike bare text, the changed area must
            // fill the bounds to within a pixel, because the plate does.
            recorder.check(QStringLiteral("draw: text's backing is a solid plate behind it, white behind red"),
                           at(r, whole(p.center().x()), whole(p.top()) + 3, white) &&
                               at(r, whole(p.left()) + 3, whole(p.center().y()), white) &&
                               at(r, whole(p.right()) - 3, whole(p.center().y()), white) &&
                               p.adjusted(-1, -1, 1, 1).contains(b) && b.width() >= p.width() - 1 && b.height() >= p.height() - 1,
                           [&] { return QStringLiteral("changed ") + describeRect(b) + QStringLiteral(" in ") + describeRect(p); });
            // The right and bottom of the bounds are the first pixels past the plate, so 1 is
            // taken off to land on its last one.
            recorder.check(QStringLiteral("draw: …with rounded corners, the picture showing at each"),
                           at(r, whole(p.left()), whole(p.top()), grey) && at(r, whole(p.right()) - 1, whole(p.bottom()) - 1, grey));
        }
    }
    const Mark light = textSample(MarkColor::yellow, QStringLiteral("HELLO WORLD"), true);
    if (const auto pair = renderMark(light, picture, 1)) {
        const QRectF q = light.bounds();
        // Probed 3 px below the top edge for the same reason as above, to meet the plate and not a
        // letter.
        recorder.check(QStringLiteral("draw: light text gets a dark backing"), at(pair->first, whole(q.center().x()), whole(q.top()) + 3, black));
    }
    const Mark twoLines = textSample(MarkColor::blue, QStringLiteral("ONE\nTWO"), false);
    if (const auto pair = renderMark(twoLines, picture, 1)) {
        if (const auto box = changedBox(pair->first, pair->second)) {
            // Measured with the size textSample uses and a DemiBold weight. The limits below hold
            // only while text marks are laid out the same way.
            const double line = TextLayout(QString(), 40, QFont::DemiBold).lineHeight();
            // With a line height of 48, say, the changed area must be over 68 px tall and at most
            // 97. One line alone stays below the first limit, and a gap that is too large breaks
            // the second.
            recorder.check(QStringLiteral("draw: a second line of text is drawn a line below the first"),
                           box->height() > line + 20 && box->height() <= 2 * line + 1 && box->top() >= 80,
                           [&] { return describeRect(QRectF(*box)) + QStringLiteral(" line ") + number(line); });
        }
    }
}

// Takes a new picture id at each call, so documents made from the same image still hold distinct
// pictures.
Document greyDocument(const QImage& picture) { return Document(Picture{Picture::nextID(), picture, 1, true}); }

void steps(CheckRecorder& recorder, const QImage& picture)
{
    const Mark step = stepSample(MarkColor::red, QPointF(200, 150), 30);
    {
        const auto pair = renderMark(step, picture, 1);
        const auto box = pair ? changedBox(pair->first, pair->second) : std::nullopt;
        if (!box) {
            recorder.check(QStringLiteral("draw: a step number changes the picture"), false);
        } else {
            const Bitmap& r = pair->first;
            // Counts the number's white pixels in a 30 × 30 square about the centre. Its corners
            // are about 21 px out, short of the ring near 28 px, so the ring's white isn't taken
            // for ink.
            int digit = 0;
            for (int y = 135; y <= 164; ++y)
                for (int x = 185; x <= 214; ++x)
                    if (at(r, x, y, white, 3))
                        ++digit;
            // A radius of 30 about (200, 150) gives exactly columns 170 to 229 and rows 120 to
            // 179, ring included. Going down from the top, row 122 is ring and row 128 is disc.
            // The ink limits, out of 900 pixels, rule out both a missing number and a filled
            // square.
            recorder.check(QStringLiteral("draw: a step number is a disc of its colour with a ring round it and its number inside"),
                           *box == QRect(170, 120, 60, 60) && at(r, 200, 122, white, 12) && at(r, 200, 128, red) &&
                               at(r, 180, 150, red) && digit > 40 && digit < 500 && at(r, 172, 122, grey),
                           [&] { return describeRect(QRectF(*box)) + QStringLiteral(", %1 px of digit").arg(digit); });
        }
    }
    {
        Document document = greyDocument(picture);
        // Centres run from x = 30 to 360 in steps of 30 and the discs are 26 px wide, so 4 px stay
        // free between neighbours. digitInk is given just the index and the bitmap, so this layout
        // and what it reads belong together.
        for (int i = 0; i < 12; ++i)
            document.add(stepSample(MarkColor::blue, QPointF(30 * i + 30, 100), 13));
        if (const auto b = Bitmap::from(renderAll(document))) {
            QList<int> ink;
            for (int i = 0; i < 12; ++i)
                ink.append(digitInk(i, *b));
            // Different amounts of ink show that the numbers really differ: the 1 against the 8,
            // and the 1 against the 11, which must have more. The pixel (330, 109) is 9 px below
            // the centre of step 11 and must still be blue, so the two digits leave the rim of the
            // disc free.
            recorder.check(QStringLiteral("draw: steps 1 to 12 each show a number, and two-digit numbers still fit their disc"),
                           std::all_of(ink.begin(), ink.end(), [](int c) { return c >= 13; }) && ink[0] != ink[7] &&
                               ink[0] < ink[10] && at(*b, 330, 109, blue, 3),
                           [&] { return ToolKit::ValueText::of(ink); });
        }
    }
    // The same square and the same least amount of ink as for the red step, but counting black,
    // with a wider tolerance of 6.
    const Mark lightStep = stepSample(MarkColor::yellow, QPointF(200, 150), 30);
    if (const auto pair = renderMark(lightStep, picture, 1)) {
        int dark = 0;
        for (int y = 135; y <= 164; ++y)
            for (int x = 185; x <= 214; ++x)
                if (at(pair->first, x, y, black, 6))
                    ++dark;
        recorder.check(QStringLiteral("draw: on a light disc the number is dark"), dark >= 41 && at(pair->first, 180, 150, yellow));
    }
}

void stackingAndEdges(CheckRecorder& recorder, const QImage& picture)
{
    {
        Document document = greyDocument(picture);
        // The id is kept because arrange finds the mark by it. The two squares overlap from 150 to
        // 200, so (175, 175) shows which is on top, while (120, 120) belongs to red alone and
        // (240, 240) to blue alone.
        const qint64 lower = document.add(sample(MarkKind::rectangle, MarkColor::red, Thickness::medium,
                                                 {QPointF(100, 100), QPointF(200, 200)}, true));
        document.add(sample(MarkKind::rectangle, MarkColor::blue, Thickness::medium, {QPointF(150, 150), QPointF(250, 250)}, true));
        // Has to be rendered before arrange, as the document itself is changed by it.
        const auto before = Bitmap::from(renderAll(document));
        document.arrange(Arrangement::toFront, lower);
        const auto after = Bitmap::from(renderAll(document));
        recorder.check(QStringLiteral("draw: a later mark is drawn over an earlier one, and bringing a mark forward puts it on top"),
                       before && after && at(*before, 175, 175, blue) && at(*before, 120, 120, red) && at(*after, 175, 175, red) &&
                           at(*after, 240, 240, blue));
    }
    // Of the square from (350, 250) to (500, 400), columns 350 to 399 and rows 250 to 299 fall on
    // the picture. The probes take the last pixel of the picture and the one just left of the
    // mark.
    const Mark hanging = sample(MarkKind::rectangle, MarkColor::green, Thickness::medium, {QPointF(350, 250), QPointF(500, 400)}, true);
    if (const auto pair = renderMark(hanging, picture, 1))
        recorder.check(QStringLiteral("draw: a mark hanging over the edge is cut off by it; the picture never grows"),
                       pair->first.width == 400 && pair->first.height == 300 && at(pair->first, 399, 299, green) &&
                           at(pair->first, 349, 299, grey));
    // Three marks without a point and a blur with one, which gives no area to cover. Such marks
    // must pass through the renderer without a change to the picture.
    const QList<Mark> pointless{plainMark(MarkKind::line, {}), plainMark(MarkKind::text, {}, QStringLiteral("x"), 20),
                                plainMark(MarkKind::step, {}, {}, 10), plainMark(MarkKind::blur, {QPointF(5, 5)})};
    recorder.check(QStringLiteral("draw: a mark with its points missing draws nothing and breaks nothing"),
                   marksDrawNothing(pointless, picture));
}

} // namespace

void drawChecks(CheckRecorder& recorder)
{
    picturesWithoutMarks(recorder);
    // Within this function the name stands for the picture and hides the colour constant above.
    // The picture is kept here until the end, as the groups are given a reference into it.
    const auto grey = greyPicture(400, 300);
    if (!grey)
        return;
    const QImage& picture = grey->image;
    lines(recorder, picture);
    colours(recorder, picture);
    shapes(recorder, picture);
    strokes(recorder, picture);
    texts(recorder, picture);
    steps(recorder, picture);
    stackingAndEdges(recorder, picture);
}

} // namespace Inkwen::SelfTest
