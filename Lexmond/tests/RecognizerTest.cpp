/*
 * Checks how a picture is prepared, read and joined back into text, and which codes are listed
 * from it. The first tests call the sizing and decision functions directly, with plain pictures
 * and made-up line heights. The middle ones run whole reads against scripted engines, which log
 * the size of each picture they are given and hand out answers in order, so that the path of a
 * read can be compared as well as its result. The last ones draw text and codes, read them with
 * the standard engines and join the fragments into text. A read looks for codes in the original
 * picture but takes text from a padded copy, whose layout decides whether it is read as it is or
 * enlarged.
 */
#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"

#include "Platform/Text/BarcodeWriter.h"
#include "Platform/Text/TextPage.h"

#include "TextPictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lexmond;
using Platform::BarcodeKind;

namespace {

QImage flat(int width, int height, QColor colour = Qt::white)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Takes the page by value, so the caller's picture stays as it was and calls can be chained to
// place several codes. The painter is ended before the return because the page must not be moved
// out while a painter is still active on it.
QImage withCode(const QImage& code, QPoint at, QImage page)
{
    QPainter painter(&page);
    painter.drawImage(at, code);
    painter.end();
    return page;
}

// Reads with the standard engines. A failure is reported with the error text, but the test goes on
// with an empty Reading: the fatal ASSERT macros cannot be used in a function that returns a
// value, and value_or keeps an empty optional from being dereferenced.
Reading readOrFail(const QImage& picture, bool retry = true)
{
    QString error;
    const std::optional<Reading> reading = Recognizer::read(picture, retry, &error);
    EXPECT_TRUE(reading.has_value()) << error.toStdString();
    return reading.value_or(Reading());
}

// --- preparing and padding -------------------------------------------------

struct PrepareCase {
    const char* name;
    QSize picture;
    // Expected size after any doubling and with the margin on both sides.
    QSize prepared;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PrepareCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const PrepareCase& c, std::ostream* out) { *out << c.name; }

class Prepare : public ::testing::TestWithParam<PrepareCase> {};

// The margin is 6 % of the shorter side, rounded and at least 12, and is added on all four sides.
// For 500 x 300 that is 18, giving 536 x 336. A shorter side below 100 is doubled first: 150 x 99
// becomes 300 x 198, its margin 11.88 rounds to 12, and the result is 324 x 222.
TEST_P(Prepare, padsSmallPicturesByTheirShorterSide)
{
    const PrepareCase c = GetParam();
    const QImage prepared = Recognizer::prepare(flat(c.picture.width(), c.picture.height()));
    EXPECT_EQ(prepared.size(), c.prepared);
}

// The cases sit on both sides of each threshold: 99 and 100 for doubling, 1199 and 1200 for
// padding at all. The lambda turns each case's name into part of the test name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Prepare,
    ::testing::Values(PrepareCase{"margin18", {500, 300}, {536, 336}},
                      // 80 x 40 doubles; 4.8 rounds to 5 and is raised to 12.
                      PrepareCase{"tinyDoubles", {80, 40}, {184, 104}},
                      PrepareCase{"margin72", {2000, 1199}, {2144, 1343}},
                      PrepareCase{"shorterSide1200Unchanged", {1600, 1200}, {1600, 1200}},
                      PrepareCase{"side99Doubles", {150, 99}, {324, 222}},
                      PrepareCase{"side100DoesNot", {150, 100}, {174, 124}},
                      PrepareCase{"onePixelKeepsTheLeastMargin", {1, 1}, {26, 26}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null picture has no shorter side to derive a margin from; it has to come back null instead of
// as a canvas made of margin alone.
TEST(RecognizerTest, emptyPictureIsPreparedAsItIs)
{
    EXPECT_TRUE(Recognizer::prepare(QImage()).isNull());
}

TEST(RecognizerTest, flatPictureIsPaddedWithItsOwnColour)
{
    const QColor teal(30, 120, 200);
    const QImage prepared = Recognizer::prepare(flat(150, 120, teal));
    ASSERT_EQ(prepared.size(), QSize(174, 144));
    // The four corners lie in the 12-pixel margin and the last point in the middle of the picture.
    // All must match, so that the margin leaves no visible edge round the picture.
    for (const QPoint corner : {QPoint(0, 0), QPoint(173, 0), QPoint(0, 143), QPoint(173, 143), QPoint(86, 72)})
        EXPECT_EQ(prepared.pixelColor(corner), teal) << corner.x() << "," << corner.y();
}

TEST(RecognizerTest, edgeColourIsTheBorderAverage)
{
    // A red frame round a black centre: the border of the reduction is red.
    QImage framed = flat(160, 160, Qt::red);
    // The painter has to be ended before the picture is read, and also before begin() can use it
    // again for the second picture below.
    QPainter painter(&framed);
    painter.fillRect(40, 40, 80, 80, Qt::black);
    painter.end();
    EXPECT_EQ(Recognizer::edgeColor(framed), QColor(Qt::red));
    EXPECT_EQ(Recognizer::edgeColor(flat(10, 10)), QColor(Qt::white));
    // Left half black, right half white: the border averages to a middle grey.
    QImage halves = flat(160, 160);
    painter.begin(&halves);
    painter.fillRect(0, 0, 80, 160, Qt::black);
    painter.end();
    const QColor grey = Recognizer::edgeColor(halves);
    EXPECT_EQ(grey.alpha(), 255);
    // Half black and half white average to 127.5; the tolerance of 2 leaves room for rounding and
    // for blending when the picture is reduced.
    EXPECT_NEAR(grey.red(), 128, 2);
    EXPECT_EQ(grey.red(), grey.blue());
}

TEST(RecognizerTest, padWithoutMarginScalesOntoAClearCanvas)
{
    // The arguments are the picture, the scale and the margin in pixels of the canvas. With no
    // margin, 100 x 50 at 1.5 fills exactly 150 x 75.
    const std::optional<QImage> padded = Recognizer::pad(flat(100, 50, Qt::blue), 1.5, 0);
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(padded->size(), QSize(150, 75));
    EXPECT_EQ(padded->pixelColor(75, 37), QColor(Qt::blue));
    // Canvas sizes are truncated, never rounded up.
    EXPECT_EQ(Recognizer::pad(flat(101, 51), 1.5, 0.9)->size(), QSize(153, 78));
}

TEST(RecognizerTest, padThatCannotBeMadeGivesNothing)
{
    // A side of 100 * 1e7 = 1e9 pixels is more than a QImage can be allocated for. The result is
    // then an empty optional, not a null picture, so callers have to test it before use.
    EXPECT_FALSE(Recognizer::pad(flat(100, 100), 1e7, 0).has_value());
    EXPECT_FALSE(Recognizer::pad(QImage(), 1, 0).has_value());
}

// --- small text -------------------------------------------------------------

QList<TextFragment> ofHeights(const QList<double>& heights)
{
    QList<TextFragment> fragments;
    for (double h : heights)
        fragments.append({QStringLiteral("t"), QRectF(0, 0, 10, h)});
    return fragments;
}

// A line counts as small below 13.5 pixels, and the page is judged by the height a quarter of the
// way up the sorted list. One small line among four therefore does not make a page small, while
// two among six do: sorted 12 12 30 30 30 30, position 1 is 12. A page without lines counts as
// small, which is what sends a blank layout to the enlarged read.
TEST(RecognizerTest, smallTextIsDecidedByTheLowerQuartile)
{
    const struct {
        QList<double> heights;
        bool small;
    } cases[] = {
        {{}, true},
        {{13.5}, false},
        {{13.4}, true},
        {{20, 20, 20, 10}, false},     // sorted 10 20 20 20: position 1 is 20
        {{10, 10, 20, 20}, true},      // position 1 is 10
        {{30, 30, 30, 30, 12, 12}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heights.size());
        EXPECT_EQ(Recognizer::looksSmall(ofHeights(c.heights)), c.small);
    }
}

TEST(RecognizerTest, retryEnlargesSmallerTextMoreWithinTheWorkLimit)
{
    // With no lines there is no height to go by, so the usual step of 1.5 applies. Otherwise the
    // step is 15 / height, kept between 1.5 and 2.5: 15 / 13 = 1.15 is raised to 1.5, 15 / 8 =
    // 1.875 is used as it is, and 15 / 4 = 3.75 is cut to 2.5.
    EXPECT_DOUBLE_EQ(Recognizer::retryScale({}, 100'000), 1.5);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({13}), 100'000), 1.5);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({10}), 100'000), 1.5);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({8}), 100'000), 1.875);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({4}), 100'000), 2.5);
    // At the largest picture that is retried, no more than the usual step.
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({4}), Recognizer::retryPixelLimit), 1.5);
    // Work grows with the square of the step. At half the pixel limit the step may therefore be
    // larger by the root of 2, about 2.12, which makes as many enlarged pixels as 1.5 does at the
    // full limit. This is below the 2.5 that a height of 4 would otherwise get.
    EXPECT_NEAR(Recognizer::retryScale(ofHeights({4}), Recognizer::retryPixelLimit / 2), 1.5 * std::sqrt(2.0), 1e-9);
}

// --- reading with stand-in engines ------------------------------------------

using Platform::RecognizedLine;

// Lines as the recognition would give them, each as sure as given.
QList<RecognizedLine> asLines(const QList<TextFragment>& fragments, double confidence = 90)
{
    QList<RecognizedLine> lines;
    for (const TextFragment& fragment : fragments)
        lines.append({fragment.text, fragment.box, confidence, {{fragment.text, fragment.box, confidence}}});
    return lines;
}

QList<QRectF> boxesOf(const QList<TextFragment>& fragments)
{
    QList<QRectF> boxes;
    for (const TextFragment& fragment : fragments)
        boxes.append(fragment.box);
    return boxes;
}

// Records what it was asked to read and answers from a script.
struct ScriptedEngines {
    // An empty list is a layout that worked but found no lines; nullopt is a layout that failed.
    // The same difference holds for the text and code answers.
    std::optional<QList<QRectF>> layoutAnswer = QList<QRectF>();
    // One queue for reads of the whole picture and of single lines, used up in the order of the
    // calls. A test must list its answers in the order in which the read asks for them.
    QList<std::optional<QList<RecognizedLine>>> textAnswers;
    std::optional<QList<Platform::Barcode>> codeAnswer = QList<Platform::Barcode>();
    QList<QSize> layoutAsked;
    QList<QSize> textAsked;
    QList<QSize> linesAsked; // the closer looks at single lines
    QList<QSize> codesAsked;

    // The engines hold a pointer to this object and write their logs into it, so the script has to
    // outlive them and must not be moved or copied in between.
    RecognizerEngines engines()
    {
        RecognizerEngines engines;
        engines.layout = [this](const QImage& picture, QString* error) {
            layoutAsked.append(picture.size());
            if (!layoutAnswer && error)
                *error = QStringLiteral("layout broke");
            return layoutAnswer;
        };
        engines.lines = [this](const QImage& picture, bool singleLine, QString* error) -> std::optional<QList<RecognizedLine>> {
            (singleLine ? linesAsked : textAsked).append(picture.size());
            // When the script has run out, the read succeeds with no lines. An extra call
            // therefore does not fail by itself; it shows up in the logged sizes.
            const auto answer = textAnswers.isEmpty() ? QList<RecognizedLine>() : textAnswers.takeFirst();
            if (!answer && error)
                *error = QStringLiteral("recognition broke");
            return answer;
        };
        // Takes no error pointer, unlike the other two: a failed scan does not fail the read.
        engines.codes = [this](const QImage& picture) {
            codesAsked.append(picture.size());
            return codeAnswer;
        };
        return engines;
    }
};

// At 9 pixels this is below the 13.5 limit and at 30 the other is well above it, so the choice of
// layoutAnswer alone decides whether the picture is enlarged.
const QList<TextFragment> smallText{{QStringLiteral("tiny"), QRectF(0, 0, 40, 9)}};
const QList<TextFragment> largeText{{QStringLiteral("large"), QRectF(0, 0, 80, 30)}};

TEST(RecognizerTest, pictureOfSmallTextIsReadOnceEnlarged)
{
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(smallText);
    script.textAnswers = {asLines(largeText)};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    // The fragments keep the boxes as the enlarged read gave them; they are not scaled back to the
    // prepared picture. Only lines from a closer look are moved back.
    EXPECT_EQ(reading->fragments, largeText);
    // The layout of the prepared 536 x 336 shows 9-pixel lines, so only its
    // enlargement by 15 / 9 pixels of height is read, and no line again.
    EXPECT_EQ(script.layoutAsked, QList<QSize>({QSize(536, 336)}));
    // The width 536 * 15 / 9 = 893.33 is cut to 893 and the height is exactly 560. No margin is
    // added again, as the prepared picture already has one.
    EXPECT_EQ(script.textAsked, QList<QSize>({QSize(int(536 * 15.0 / 9), int(336 * 15.0 / 9))}));
    EXPECT_TRUE(script.linesAsked.isEmpty());
    // Codes are sought in the original picture.
    EXPECT_EQ(script.codesAsked, QList<QSize>({QSize(500, 300)}));
}

// A picture handed over is scanned for codes, then let go of once prepared:
// the text is read without it.
TEST(RecognizerTest, aPictureHandedOverIsLetGoOfBeforeTheTextIsRead)
{
    // Pixel memory owned by the test. QImage calls the cleanup function when the last picture
    // sharing the buffer is gone, which sets the flag. The struct is declared before the picture
    // and the engines so that it outlives both.
    struct Pixels {
        std::vector<uchar> bytes = std::vector<uchar>(size_t(500) * 300 * 4, 0xff);
        bool released = false;
    } pixels;
    QImage picture(pixels.bytes.data(), 500, 300, 500 * 4, QImage::Format_RGB32,
                   [](void* info) { static_cast<Pixels*>(info)->released = true; }, &pixels);
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(largeText);
    script.textAnswers = {asLines(largeText)};
    RecognizerEngines engines = script.engines();
    QList<bool> releasedWhenRead;
    // The capture copies the scripted function before the assignment replaces it, so the wrapper
    // calls the script and not itself. The flag is noted on entry, before any reading is done.
    engines.lines = [&releasedWhenRead, &pixels, read = engines.lines](const QImage& part, bool singleLine,
                                                                        QString* error) {
        releasedWhenRead.append(pixels.released);
        return read(part, singleLine, error);
    };
    QList<bool> releasedWhenScanned;
    engines.codes = [&releasedWhenScanned, &pixels, scan = engines.codes](const QImage& scanned) {
        releasedWhenScanned.append(pixels.released);
        return scan(scanned);
    };
    // The picture has to be moved in. A copy kept here would share the buffer and hold it for the
    // whole read, and the flag would still be false when the text is read.
    const std::optional<Reading> reading = Recognizer::read(std::move(picture), true, engines);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->fragments, largeText);
    EXPECT_EQ(releasedWhenScanned, QList<bool>({false}));
    EXPECT_EQ(releasedWhenRead, QList<bool>({true}));
    EXPECT_EQ(script.codesAsked, QList<QSize>({QSize(500, 300)}));
}

TEST(RecognizerTest, enlargedReadThatFindsNothingFallsBackToThePictureAsItIs)
{
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(smallText);
    // The first answer is for the enlargement and the second for the prepared picture. The second
    // read happens because the layout did show lines, although the enlarged read found none.
    script.textAnswers = {QList<RecognizedLine>(), asLines(smallText)};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    // At 9 pixels this line would by its height deserve a closer look, yet it is returned as first
    // read.
    EXPECT_EQ(reading->fragments, smallText);
    ASSERT_EQ(script.textAsked.size(), 2);
    EXPECT_EQ(script.textAsked[1], QSize(536, 336));
    // The enlargement already failed: its lines are not looked at again.
    EXPECT_TRUE(script.linesAsked.isEmpty());
}

// The default script has a layout without lines. That counts as small text with no known height,
// so the step is 1.5 and 536 x 336 becomes 804 x 504. Nothing is found there either, and since the
// layout was blank too, there is no second read at the prepared size.
TEST(RecognizerTest, blankLayoutIsReadEnlargedOnly)
{
    ScriptedEngines script;
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_TRUE(reading->fragments.isEmpty());
    EXPECT_EQ(script.textAsked, QList<QSize>({QSize(804, 504)}));
}

TEST(RecognizerTest, noRetryWhenNotAllowedOrTextIsLarge)
{
    ScriptedEngines notAllowed;
    notAllowed.textAnswers = {asLines(smallText)};
    EXPECT_EQ(Recognizer::read(flat(500, 300), false, notAllowed.engines())->fragments, smallText);
    EXPECT_EQ(notAllowed.textAsked.size(), 1);
    // Without a retry the layout would decide nothing, so it is not even asked for. The small line
    // is kept although it lies below the limit, and no closer look is made.
    EXPECT_TRUE(notAllowed.layoutAsked.isEmpty());
    EXPECT_TRUE(notAllowed.linesAsked.isEmpty());

    ScriptedEngines large;
    large.layoutAnswer = boxesOf(largeText);
    large.textAnswers = {asLines(largeText)};
    EXPECT_EQ(Recognizer::read(flat(500, 300), true, large.engines())->fragments, largeText);
    EXPECT_EQ(large.textAsked, QList<QSize>({QSize(536, 336)}));
    EXPECT_TRUE(large.linesAsked.isEmpty());
}

TEST(RecognizerTest, onlyTheSmallOrDoubtfulLinesGetACloserLook)
{
    // Mostly large lines, so the picture is read as it is; then the small
    // line and the doubtful one are each cut out and read again.
    const QList<TextFragment> page{{QStringLiteral("Heading"), QRectF(20, 20, 200, 30)},
                                   {QStringLiteral("sma1l print"), QRectF(20, 60, 120, 8)},
                                   {QStringLiteral("Body text"), QRectF(20, 80, 150, 20)},
                                   {QStringLiteral("Doubtful"), QRectF(20, 110, 150, 20)},
                                   {QStringLiteral("Sure text"), QRectF(20, 140, 150, 20)}};
    QList<RecognizedLine> first = asLines(page);
    first[3].confidence = 65;
    // These boxes are in the pixels of the enlarged and framed strip, as an engine would give
    // them. The read has to undo the frame, the step and the cut.
    const QList<RecognizedLine> smallAgain{{QStringLiteral("small print"), QRectF(40, 30, 240, 20), 88, {}}};
    const QList<RecognizedLine> doubtfulAgain{{QStringLiteral("Doubtless"), QRectF(15, 15, 225, 30), 92, {}}};
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(page);
    script.textAnswers = {first, smallAgain, doubtfulAgain};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(script.textAsked, QList<QSize>({QSize(536, 336)}));
    // 124 x 12 pixels cut round the 8-pixel line, enlarged 15 / 8 times and
    // framed by 12; 154 x 24 round the doubtful one, 1.5 times, framed by 15.
    EXPECT_EQ(script.linesAsked, QList<QSize>({QSize(24 + int(124 * 1.875), 24 + int(12 * 1.875)),
                                               QSize(30 + 231, 30 + 36)}));
    // The closer readings stand in for the first, their boxes moved back
    // into the prepared picture's pixels.
    ASSERT_EQ(reading->fragments.size(), 5);
    EXPECT_EQ(reading->fragments[0], page[0]);
    EXPECT_EQ(reading->fragments[1].text, QStringLiteral("small print"));
    // The cut starts 2 pixels outside the line, at 18, 58. Take off the frame of 12, divide by the
    // step and add that corner: left is 28 / 1.875 + 18 = 32.93 and top is 18 / 1.875 + 58 = 67.6.
    // Sizes are only divided, so the width is 128. The left side is not a round number, hence the
    // tolerance.
    EXPECT_NEAR(reading->fragments[1].box.left(), (40 - 12) / 1.875 + 18, 1e-9);
    EXPECT_NEAR(reading->fragments[1].box.top(), (30 - 12) / 1.875 + 58, 1e-9);
    EXPECT_NEAR(reading->fragments[1].box.width(), 240 / 1.875, 1e-9);
    EXPECT_EQ(reading->fragments[2], page[2]);
    // Here the frame is 15 and the step 1.5: (15 - 15) / 1.5 + 18 = 18 and likewise 108 for the
    // top, with 225 / 1.5 = 150 and 30 / 1.5 = 20 for the size.
    EXPECT_EQ(reading->fragments[3], (TextFragment{QStringLiteral("Doubtless"), QRectF(18, 108, 150, 20)}));
    EXPECT_EQ(reading->fragments[4], page[4]);
}

TEST(RecognizerTest, closerLookThatReadsNothingSureKeepsTheFirstLine)
{
    const QList<TextFragment> page{{QStringLiteral("Heading"), QRectF(20, 20, 200, 30)},
                                   {QStringLiteral("Heading two"), QRectF(20, 60, 200, 30)},
                                   {QStringLiteral("fine print"), QRectF(20, 100, 120, 10)},
                                   {QStringLiteral("Footer"), QRectF(20, 130, 120, 30)}};
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(page);
    // The closer look answers with a confidence of 40, too low to be accepted, so the first
    // reading at 90 stays, with its own text and box.
    script.textAnswers = {asLines(page), asLines({{QStringLiteral("f!ne"), QRectF(0, 0, 50, 20)}}, 40)};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(script.linesAsked.size(), 1);
    EXPECT_EQ(reading->fragments, page);
}

TEST(RecognizerTest, smallLineBelowTheFloorIsKeptWhenTheCloserLookIsSure)
{
    // Small print the first look can hardly read is looked at again; a line
    // of ordinary size below the floor is left out without a second look.
    const QList<TextFragment> page{{QStringLiteral("Heading"), QRectF(20, 20, 200, 30)},
                                   {QStringLiteral("Heading two"), QRectF(20, 60, 200, 30)},
                                   {QStringLiteral("~~ ~~"), QRectF(20, 100, 120, 10)},
                                   {QStringLiteral("grass"), QRectF(20, 130, 120, 30)}};
    // Sorted heights are 10 30 30 30, so the page is read as it is. The line at 30 is small and
    // gets a second chance; the one at 40 is 30 pixels high, so a closer look is not tried and it
    // is dropped. That leaves three of the four lines.
    QList<RecognizedLine> first = asLines(page);
    first[2].confidence = 30;
    first[3].confidence = 40;
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(page);
    script.textAnswers = {first, asLines({{QStringLiteral("fine print"), QRectF(12, 12, 228, 19)}}, 85)};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(script.linesAsked.size(), 1);
    ASSERT_EQ(reading->fragments.size(), 3);
    EXPECT_EQ(reading->fragments[2].text, QStringLiteral("fine print"));
}

// Below 13.5 pixels a line is looked at again whatever its confidence. From 13.5 up, only a
// confidence from 60 up to but not including 75 asks for it: at 75 the line is sure enough, and
// under 60 it is too poor to be worth another read.
TEST(RecognizerTest, closerLooksDecidedByTheLineItself)
{
    const struct {
        double height;
        double confidence;
        bool closer;
    } cases[] = {
        {13.4, 95, true},  {13.4, 10, true},  {13.5, 95, false}, {13.5, 75, false},
        {13.5, 74.9, true}, {13.5, 60, true}, {13.5, 59.9, false},
    };
    for (const auto& c : cases) {
        const RecognizedLine line{QStringLiteral("line"), QRectF(0, 0, 100, c.height), c.confidence, {}};
        EXPECT_EQ(Recognizer::needsCloserLook(line), c.closer) << c.height << " " << c.confidence;
    }
}

TEST(RecognizerTest, retryIsMadeUpToTheLimitOfPixels)
{
    // Shorter sides of 1200 or more are not padded, so these are the
    // prepared sizes: exactly 6,500,000 pixels, and one row more.
    ScriptedEngines atLimit;
    // The pixels are left unset, as the scripted engines look at nothing but the size. The empty
    // layout gives the usual step, so 2600 x 2500 becomes 3900 x 3750.
    EXPECT_TRUE(Recognizer::read(QImage(2600, 2500, QImage::Format_Grayscale8), true, atLimit.engines()).has_value());
    EXPECT_EQ(atLimit.layoutAsked.size(), 1);
    EXPECT_EQ(atLimit.textAsked, QList<QSize>({QSize(3900, 3750)}));
    ScriptedEngines over;
    EXPECT_TRUE(Recognizer::read(QImage(2600, 2501, QImage::Format_Grayscale8), true, over.engines()).has_value());
    // Above the limit the layout is skipped although a retry is allowed, because no enlargement
    // could follow from it.
    EXPECT_TRUE(over.layoutAsked.isEmpty());
    EXPECT_EQ(over.textAsked, QList<QSize>({QSize(2600, 2501)}));
}

TEST(RecognizerTest, failingRecognitionFailsTheRead)
{
    ScriptedEngines first;
    first.textAnswers = {std::nullopt};
    QString error;
    EXPECT_FALSE(Recognizer::read(flat(100, 100), false, first.engines(), &error).has_value());
    EXPECT_EQ(error, QStringLiteral("recognition broke"));

    ScriptedEngines layout;
    layout.layoutAnswer = std::nullopt;
    // Cleared so that the message checked next can only come from the layout.
    error.clear();
    EXPECT_FALSE(Recognizer::read(flat(100, 100), true, layout.engines(), &error).has_value());
    EXPECT_EQ(error, QStringLiteral("layout broke"));

    ScriptedEngines enlarged;
    enlarged.layoutAnswer = boxesOf(smallText);
    // A failed enlarged read ends the whole read. Only an enlarged read that works and finds
    // nothing falls back to the prepared picture. No error pointer is passed here, so the engines
    // must cope with a null one.
    enlarged.textAnswers = {std::nullopt};
    EXPECT_FALSE(Recognizer::read(flat(100, 100), true, enlarged.engines()).has_value());

    // A failing closer look drops what the first look found.
    const QList<TextFragment> page{{QStringLiteral("Heading"), QRectF(20, 20, 200, 30)},
                                   {QStringLiteral("Heading two"), QRectF(20, 60, 200, 30)},
                                   {QStringLiteral("fine print"), QRectF(20, 100, 120, 10)},
                                   {QStringLiteral("Footer"), QRectF(20, 130, 120, 30)}};
    ScriptedEngines closer;
    closer.layoutAnswer = boxesOf(page);
    closer.textAnswers = {asLines(page), std::nullopt};
    EXPECT_FALSE(Recognizer::read(flat(500, 300), true, closer.engines()).has_value());
    EXPECT_EQ(closer.linesAsked.size(), 1);
}

// Codes are an addition to the text: when their scan fails, the read still succeeds, with an empty
// list of codes.
TEST(RecognizerTest, failingCodeScanKeepsTheText)
{
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(largeText);
    script.textAnswers = {asLines(largeText)};
    script.codeAnswer = std::nullopt;
    const std::optional<Reading> reading = Recognizer::read(flat(300, 200), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->fragments, largeText);
    EXPECT_TRUE(reading->codes.isEmpty());
}

TEST(RecognizerTest, codesAreNamedAndListedOncePerKindAndContent)
{
    using Platform::Barcode;
    ScriptedEngines script;
    script.layoutAnswer = boxesOf(largeText);
    script.textAnswers = {asLines(largeText)};
    // Doubles are judged by display name and content, not by kind: the Micro QR code falls
    // together with the first entry, while the Data Matrix code with the same content stays. The
    // entry with bytes but no text is left out. The 12 digits of the UPC-A code get a leading 0
    // and are listed as EAN-13. The order of the first finds is kept.
    script.codeAnswer = QList<Barcode>{
        {BarcodeKind::qr, QStringLiteral("same"), {}, {}},
        {BarcodeKind::dataMatrix, QStringLiteral("same"), {}, {}},
        {BarcodeKind::microQr, QStringLiteral("same"), {}, {}},   // a QR code again
        {BarcodeKind::pdf417, QString(), QByteArray("\x01\x02"), {}}, // no text form
        {BarcodeKind::upcA, QStringLiteral("036000291452"), {}, {}},
    };
    const std::optional<Reading> reading = Recognizer::read(flat(300, 200), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->codes, QList<DetectedCode>({{QStringLiteral("QR code"), QStringLiteral("same")},
                                                   {QStringLiteral("Data Matrix code"), QStringLiteral("same")},
                                                   {QStringLiteral("Barcode (EAN-13)"), QStringLiteral("0036000291452")}}));
}

// Kinds without a name of their own share the plain "Barcode". As names also serve to find
// doubles, two kinds given the same name here are merged when their content is equal.
TEST(RecognizerTest, symbologiesHaveTheirDisplayNames)
{
    const std::pair<BarcodeKind, const char*> names[] = {
        {BarcodeKind::qr, "QR code"},           {BarcodeKind::microQr, "QR code"},
        {BarcodeKind::aztec, "Aztec code"},     {BarcodeKind::dataMatrix, "Data Matrix code"},
        {BarcodeKind::pdf417, "PDF417 code"},   {BarcodeKind::ean13, "Barcode (EAN-13)"},
        {BarcodeKind::ean8, "Barcode (EAN-8)"}, {BarcodeKind::upcE, "Barcode (UPC-E)"},
        {BarcodeKind::code128, "Barcode (Code 128)"}, {BarcodeKind::code39, "Barcode (Code 39)"},
        {BarcodeKind::code93, "Barcode"},       {BarcodeKind::codabar, "Barcode"},
        {BarcodeKind::itf, "Barcode"},          {BarcodeKind::maxiCode, "Barcode"},
        {BarcodeKind::dataBar, "Barcode"},      {BarcodeKind::dataBarExpanded, "Barcode"},
    };
    for (const auto& [kind, name] : names)
        EXPECT_EQ(Recognizer::codeName(kind), QString::fromUtf8(name)) << name;
}

// --- reading drawn pictures -------------------------------------------------

TEST(RecognizerTest, readsAParagraphLineByLine)
{
    const QStringList lines{QStringLiteral("Dear team, the office will be"), QStringLiteral("closed on Friday for cleaning."),
                            QStringLiteral("Please take your plants home.")};
    TextPicture canvas(460, 120);
    canvas.paragraph(20, 16, lines, 16, 26);
    const Reading reading = readOrFail(canvas.image());
    EXPECT_EQ(assemble(reading.fragments, JoinMode::lines, true), lines.join(QLatin1Char('\n')));
    for (JoinMode mode : JoinModes::all())
        EXPECT_EQ(lineCount(reading.fragments, true), 3) << JoinModes::raw(mode).toStdString();
    EXPECT_TRUE(reading.codes.isEmpty());
}

// The heading spans both columns and has to come first, then the whole left column before the
// right. Reading straight across would mix the lines, which lie at equal heights.
TEST(RecognizerTest, readsTwoColumnsLeftFirstUnderTheirHeading)
{
    TextPicture canvas(680, 250);
    canvas.text(20, 14, QStringLiteral("Weekly Garden Newsletter Spring"), 22, Qt::black, true);
    const QStringList left{QStringLiteral("Tomatoes like warm soil"), QStringLiteral("and plenty of sunshine"),
                           QStringLiteral("so plant them in May.")};
    const QStringList right{QStringLiteral("Roses need pruning now"), QStringLiteral("before the new shoots"),
                            QStringLiteral("grow much longer.")};
    canvas.paragraph(20, 70, left, 16, 28);
    canvas.paragraph(370, 70, right, 16, 28);
    const Reading reading = readOrFail(canvas.image());
    EXPECT_EQ(assemble(reading.fragments, JoinMode::lines, true),
              (QStringList{QStringLiteral("Weekly Garden Newsletter Spring")} + left + right).join(QLatin1Char('\n')));
    // In smart mode the lines of a column are joined with spaces, and a blank line separates the
    // heading and the two columns.
    EXPECT_EQ(assemble(reading.fragments, JoinMode::smart, true),
              QStringLiteral("Weekly Garden Newsletter Spring\n\n") + left.join(QLatin1Char(' ')) + QStringLiteral("\n\n")
                  + right.join(QLatin1Char(' ')));
}

TEST(RecognizerTest, readsAReceiptRowByRow)
{
    // Labels and amounts far apart in matching rows stay together per row.
    TextPicture canvas(420, 140);
    const QStringList labels{QStringLiteral("Coffee"), QStringLiteral("Bagel"), QStringLiteral("Total")};
    const QStringList amounts{QStringLiteral("3.50"), QStringLiteral("2.25"), QStringLiteral("5.75")};
    // A label and its amount share the same top, 30 pixels below the row before, and the gap
    // between them must become a single space. This is the opposite of the column test above,
    // where lines at equal heights are kept apart.
    for (int i = 0; i < 3; ++i) {
        canvas.text(20, 16 + i * 30, labels[i], 16);
        canvas.text(340, 16 + i * 30, amounts[i], 16);
    }
    EXPECT_EQ(assemble(readOrFail(canvas.image()).fragments, JoinMode::lines, true),
              QStringLiteral("Coffee 3.50\nBagel 2.25\nTotal 5.75"));
}

// The picture is only 40 pixels high, so preparing it doubles the text to about 22 pixels before
// any engine sees it.
TEST(RecognizerTest, readsAnElevenPixelLine)
{
    TextPicture canvas(330, 40);
    canvas.text(8, 12, QStringLiteral("Small print: returns within 30 days"), 11);
    EXPECT_EQ(assemble(readOrFail(canvas.image()).fragments, JoinMode::lines, true),
              QStringLiteral("Small print: returns within 30 days"));
}

// Doubling the 30-pixel picture gives 600 x 60, and the least margin makes it 624 x 84. Only the
// final text is compared here, not the sizes read.
TEST(RecognizerTest, readsANinePixelLineThroughTheRetry)
{
    TextPicture canvas(300, 30);
    canvas.text(6, 8, QStringLiteral("The quick brown fox jumps over the lazy dog"), 9);
    EXPECT_EQ(assemble(readOrFail(canvas.image()).fragments, JoinMode::lines, true),
              QStringLiteral("The quick brown fox jumps over the lazy dog"));
}

TEST(RecognizerTest, mixedPageGivesACloserLookToItsTinyLinesOnly)
{
    // Mostly ordinary lines and two of fine print: everything is read, and
    // only the fine print is cut out and read again.
    const QStringList ordinary{QStringLiteral("Delivery note for the garden centre"),
                               QStringLiteral("Twelve bags of compost and two rakes"),
                               QStringLiteral("Left at the side gate by the shed"),
                               QStringLiteral("Signed by the driver on arrival")};
    const QStringList fine{QStringLiteral("Goods remain ours until paid in full"),
                           QStringLiteral("Report damage within seven days")};
    const QStringList closing{QStringLiteral("Thank you for your order"), QStringLiteral("See you again in spring")};
    TextPicture canvas(520, 260);
    canvas.paragraph(20, 16, ordinary, 18, 30);
    // With two fine lines among eight, the quartile falls on an ordinary one, so the page as a
    // whole is not enlarged and the fine lines have to be handled one by one.
    canvas.paragraph(20, 140, fine, 9, 16);
    canvas.paragraph(20, 186, closing, 18, 30);

    RecognizerEngines engines = RecognizerEngines::standard();
    QList<QSize> closerLooks;
    // A copy of the standard function, taken before engines.lines is replaced; calling through
    // engines inside the lambda would call the lambda itself without end.
    const auto standardLines = engines.lines;
    engines.lines = [&](const QImage& picture, bool singleLine, QString* error) {
        if (singleLine)
            closerLooks.append(picture.size());
        return standardLines(picture, singleLine, error);
    };
    QString error;
    const std::optional<Reading> reading = Recognizer::read(canvas.image(), true, engines, &error);
    ASSERT_TRUE(reading.has_value()) << error.toStdString();
    EXPECT_EQ(assemble(reading->fragments, JoinMode::lines, true),
              (ordinary + fine + closing).join(QLatin1Char('\n')));
    ASSERT_EQ(closerLooks.size(), 2);
    // Each closer look is a strip about one enlarged fine line high.
    for (const QSize& strip : closerLooks)
        EXPECT_LT(strip.height(), 60);

    // Without the closer look the fine print is read once, as it is.
    closerLooks.clear();
    ASSERT_TRUE(Recognizer::read(canvas.image(), false, engines).has_value());
    EXPECT_TRUE(closerLooks.isEmpty());
}

TEST(RecognizerTest, layoutsPageIsReadOnOrLetGoBeforeAnyOtherRead)
{
    // A read of large text goes on from its layout's page; one of small text
    // lets that page go before it reads the enlargement, so a read never
    // holds two engines. Either way the page is let go once the text is read.
    TextPicture large(460, 90);
    large.paragraph(20, 16, {QStringLiteral("Large enough to read at once"), QStringLiteral("without any closer look")}, 18, 30);
    // At least 100 pixels high, so that the picture is not doubled.
    TextPicture small(330, 110);
    small.paragraph(8, 12, {QStringLiteral("Small print for a closer look"), QStringLiteral("read once, enlarged"),
                            QStringLiteral("and copied line by line")}, 10, 16);

    RecognizerEngines engines = RecognizerEngines::standard();
    // An untouched copy for the wrappers to call, as both functions in engines are replaced below.
    // The wrappers capture by reference, so it has to live as long as they do.
    const RecognizerEngines standard = engines;
    QList<qsizetype> heldWhileLaidOut;
    QList<qsizetype> heldAfterReading;
    engines.layout = [&](const QImage& picture, QString* error) {
        const auto boxes = standard.layout(picture, error);
        // Counted after the layout has returned, to show that its page is still holding an engine
        // at that point.
        heldWhileLaidOut.append(Platform::TextPage::lentEngines());
        return boxes;
    };
    engines.lines = [&](const QImage& picture, bool singleLine, QString* error) {
        const auto lines = standard.lines(picture, singleLine, error);
        heldAfterReading.append(Platform::TextPage::lentEngines());
        return lines;
    };
    // Every kept engine lent to pages of this test, so that the reads below
    // start their own and show how many they need.
    std::vector<std::unique_ptr<Platform::TextPage>> borrowed;
    // The count is taken once before the loop, as each new page lowers it. The pages stay in the
    // vector to the end of the test, which keeps their engines out of reach of the reads.
    for (qsizetype i = Platform::TextPage::idleEngines(); i > 0; --i)
        borrowed.push_back(std::make_unique<Platform::TextPage>(QImage(), Platform::TextRecognitionOptions()));
    const qsizetype idle = Platform::TextPage::idleEngines(); // engines for other languages, if any
    const qsizetype lent = Platform::TextPage::lentEngines();
    for (TextPicture* canvas : {&large, &small}) {
        heldWhileLaidOut.clear();
        heldAfterReading.clear();
        const std::optional<Reading> reading = Recognizer::read(canvas->image(), true, engines);
        ASSERT_TRUE(reading.has_value());
        EXPECT_FALSE(reading->fragments.isEmpty());
        // The layout holds exactly one engine more than were lent before the read, for large and
        // small text alike.
        EXPECT_EQ(heldWhileLaidOut, QList<qsizetype>({lent + 1}));
        ASSERT_FALSE(heldAfterReading.isEmpty());
        // However many reads of text there were, the count is back at its start after each of
        // them, so neither the layout's page nor the one used for the enlargement is still held.
        EXPECT_EQ(heldAfterReading, QList<qsizetype>(heldAfterReading.size(), lent));
        // One engine is idle after the first read and still only one after the second: the second
        // read reuses it. Had a read held two at once, two would be left over here.
        EXPECT_EQ(Platform::TextPage::idleEngines(), idle + 1);
    }
}

TEST(RecognizerTest, smartJoinRebuildsADrawnParagraph)
{
    // A wrapped paragraph, a hyphen at a line end, then a list.
    TextPicture canvas(520, 200);
    canvas.text(20, 16, QStringLiteral("The shipment left the ware-"), 16);
    canvas.text(20, 40, QStringLiteral("house this morning and will"), 16);
    canvas.text(20, 64, QStringLiteral("arrive soon."), 16);
    canvas.text(20, 88, QStringLiteral("1. Sign for the parcel"), 16);
    canvas.text(20, 112, QStringLiteral("2. Check the contents"), 16);
    const Reading reading = readOrFail(canvas.image());
    // The hyphen at the line end is dropped and the halves are joined without a space, giving
    // "warehouse". The list items keep their own lines in smart mode, while paragraph mode joins
    // these too with spaces.
    EXPECT_EQ(assemble(reading.fragments, JoinMode::smart, true),
              QStringLiteral("The shipment left the warehouse this morning and will arrive soon.\n"
                             "1. Sign for the parcel\n2. Check the contents"));
    EXPECT_EQ(assemble(reading.fragments, JoinMode::paragraph, true),
              QStringLiteral("The shipment left the warehouse this morning and will arrive soon. "
                             "1. Sign for the parcel 2. Check the contents"));
}

// With the standard engines a blank page is a success with nothing found, not an error; readOrFail
// would report a failure.
TEST(RecognizerTest, blankPictureFindsNothing)
{
    const Reading reading = readOrFail(flat(400, 300));
    EXPECT_TRUE(reading.fragments.isEmpty());
    EXPECT_TRUE(reading.codes.isEmpty());
}

TEST(RecognizerTest, writtenQRCodeIsReadBackOnce)
{
    const QImage code = Platform::BarcodeWriter::write(BarcodeKind::qr, QStringLiteral("WIFI:S:Garden;T:WPA;P:tomato;;"), 150);
    ASSERT_FALSE(code.isNull());
    // The same code twice, and the same content as a Data Matrix code.
    QImage page = withCode(code, QPoint(30, 30), flat(600, 220));
    page = withCode(code, QPoint(220, 30), page);
    page = withCode(Platform::BarcodeWriter::write(BarcodeKind::dataMatrix, QStringLiteral("WIFI:S:Garden;T:WPA;P:tomato;;"), 150),
                    QPoint(420, 30), page);
    const Reading reading = readOrFail(page);
    QList<DetectedCode> sorted = reading.codes;
    // Sorted by name, since the order in which the scanner finds the codes is not what is checked.
    // The two names differ, so this order is unambiguous.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
    EXPECT_EQ(sorted, QList<DetectedCode>({{QStringLiteral("Data Matrix code"), QStringLiteral("WIFI:S:Garden;T:WPA;P:tomato;;")},
                                           {QStringLiteral("QR code"), QStringLiteral("WIFI:S:Garden;T:WPA;P:tomato;;")}}));
}

} // namespace
