#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"

#include "Platform/Text/BarcodeWriter.h"

#include "TextPictures.h"

#include <gtest/gtest.h>

using namespace Lexmond;
using Platform::BarcodeKind;

namespace {

QImage flat(int width, int height, QColor colour = Qt::white)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

QImage withCode(const QImage& code, QPoint at, QImage page)
{
    QPainter painter(&page);
    painter.drawImage(at, code);
    painter.end();
    return page;
}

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
    QSize prepared;
};

void PrintTo(const PrepareCase& c, std::ostream* out) { *out << c.name; }

class Prepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(Prepare, padsSmallPicturesByTheirShorterSide)
{
    const PrepareCase c = GetParam();
    const QImage prepared = Recognizer::prepare(flat(c.picture.width(), c.picture.height()));
    EXPECT_EQ(prepared.size(), c.prepared);
}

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

TEST(RecognizerTest, emptyPictureIsPreparedAsItIs)
{
    EXPECT_TRUE(Recognizer::prepare(QImage()).isNull());
}

TEST(RecognizerTest, flatPictureIsPaddedWithItsOwnColour)
{
    const QColor teal(30, 120, 200);
    const QImage prepared = Recognizer::prepare(flat(150, 120, teal));
    ASSERT_EQ(prepared.size(), QSize(174, 144));
    for (const QPoint corner : {QPoint(0, 0), QPoint(173, 0), QPoint(0, 143), QPoint(173, 143), QPoint(86, 72)})
        EXPECT_EQ(prepared.pixelColor(corner), teal) << corner.x() << "," << corner.y();
}

TEST(RecognizerTest, edgeColourIsTheBorderAverage)
{
    // A red frame round a black centre: the border of the reduction is red.
    QImage framed = flat(160, 160, Qt::red);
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
    EXPECT_NEAR(grey.red(), 128, 2);
    EXPECT_EQ(grey.red(), grey.blue());
}

TEST(RecognizerTest, padWithoutMarginScalesOntoAClearCanvas)
{
    const std::optional<QImage> padded = Recognizer::pad(flat(100, 50, Qt::blue), 1.5, 0);
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(padded->size(), QSize(150, 75));
    EXPECT_EQ(padded->pixelColor(75, 37), QColor(Qt::blue));
    // Canvas sizes are truncated, never rounded up.
    EXPECT_EQ(Recognizer::pad(flat(101, 51), 1.5, 0.9)->size(), QSize(153, 78));
}

TEST(RecognizerTest, padThatCannotBeMadeGivesNothing)
{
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
    EXPECT_DOUBLE_EQ(Recognizer::retryScale({}, 100'000), 1.5);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({13}), 100'000), 1.5);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({10}), 100'000), 1.9);
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({4}), 100'000), 2.5);
    // At the largest picture that is retried, no more than the usual step.
    EXPECT_DOUBLE_EQ(Recognizer::retryScale(ofHeights({4}), Recognizer::retryPixelLimit), 1.5);
    EXPECT_NEAR(Recognizer::retryScale(ofHeights({4}), Recognizer::retryPixelLimit / 2), 1.5 * std::sqrt(2.0), 1e-9);
}

// --- reading with stand-in engines ------------------------------------------

// Records what it was asked to read and answers from a script.
struct ScriptedEngines {
    QList<std::optional<QList<TextFragment>>> textAnswers;
    std::optional<QList<Platform::Barcode>> codeAnswer = QList<Platform::Barcode>();
    QList<QSize> textAsked;
    QList<QSize> codesAsked;

    RecognizerEngines engines()
    {
        RecognizerEngines engines;
        engines.text = [this](const QImage& picture, QString* error) -> std::optional<QList<TextFragment>> {
            textAsked.append(picture.size());
            const auto answer = textAnswers.isEmpty() ? QList<TextFragment>() : textAnswers.takeFirst();
            if (!answer && error)
                *error = QStringLiteral("recognition broke");
            return answer;
        };
        engines.codes = [this](const QImage& picture) {
            codesAsked.append(picture.size());
            return codeAnswer;
        };
        return engines;
    }
};

const QList<TextFragment> smallText{{QStringLiteral("tiny"), QRectF(0, 0, 40, 9)}};
const QList<TextFragment> largeText{{QStringLiteral("large"), QRectF(0, 0, 80, 30)}};

TEST(RecognizerTest, smallTextIsReadAgainLargerAndTheSecondPassWins)
{
    ScriptedEngines script;
    script.textAnswers = {smallText, largeText};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->fragments, largeText);
    // The prepared 536 x 336, then that enlarged by 19 / 9 pixels of height.
    ASSERT_EQ(script.textAsked.size(), 2);
    EXPECT_EQ(script.textAsked[0], QSize(536, 336));
    EXPECT_EQ(script.textAsked[1], QSize(int(536 * 19.0 / 9), int(336 * 19.0 / 9)));
    // Codes are sought in the original picture.
    EXPECT_EQ(script.codesAsked, QList<QSize>({QSize(500, 300)}));
}

TEST(RecognizerTest, retryThatFindsNothingKeepsTheFirstPass)
{
    ScriptedEngines script;
    script.textAnswers = {smallText, QList<TextFragment>()};
    const std::optional<Reading> reading = Recognizer::read(flat(500, 300), true, script.engines());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->fragments, smallText);
}

TEST(RecognizerTest, noRetryWhenNotAllowedOrTextIsLarge)
{
    ScriptedEngines notAllowed;
    notAllowed.textAnswers = {smallText};
    EXPECT_EQ(Recognizer::read(flat(500, 300), false, notAllowed.engines())->fragments, smallText);
    EXPECT_EQ(notAllowed.textAsked.size(), 1);

    ScriptedEngines large;
    large.textAnswers = {largeText};
    EXPECT_EQ(Recognizer::read(flat(500, 300), true, large.engines())->fragments, largeText);
    EXPECT_EQ(large.textAsked.size(), 1);
}

TEST(RecognizerTest, retryIsMadeUpToTheLimitOfPixels)
{
    // Shorter sides of 1200 or more are not padded, so these are the
    // prepared sizes: exactly 6,500,000 pixels, and one row more.
    ScriptedEngines atLimit;
    EXPECT_TRUE(Recognizer::read(QImage(2600, 2500, QImage::Format_Grayscale8), true, atLimit.engines()).has_value());
    EXPECT_EQ(atLimit.textAsked.size(), 2);
    ScriptedEngines over;
    EXPECT_TRUE(Recognizer::read(QImage(2600, 2501, QImage::Format_Grayscale8), true, over.engines()).has_value());
    EXPECT_EQ(over.textAsked.size(), 1);
}

TEST(RecognizerTest, failingRecognitionFailsTheRead)
{
    ScriptedEngines first;
    first.textAnswers = {std::nullopt};
    QString error;
    EXPECT_FALSE(Recognizer::read(flat(100, 100), true, first.engines(), &error).has_value());
    EXPECT_EQ(error, QStringLiteral("recognition broke"));

    // A failing retry drops what the first pass found.
    ScriptedEngines retry;
    retry.textAnswers = {smallText, std::nullopt};
    EXPECT_FALSE(Recognizer::read(flat(100, 100), true, retry.engines()).has_value());
}

TEST(RecognizerTest, failingCodeScanKeepsTheText)
{
    ScriptedEngines script;
    script.textAnswers = {largeText};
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
    script.textAnswers = {largeText};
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
    for (int i = 0; i < 3; ++i) {
        canvas.text(20, 16 + i * 30, labels[i], 16);
        canvas.text(340, 16 + i * 30, amounts[i], 16);
    }
    EXPECT_EQ(assemble(readOrFail(canvas.image()).fragments, JoinMode::lines, true),
              QStringLiteral("Coffee 3.50\nBagel 2.25\nTotal 5.75"));
}

TEST(RecognizerTest, readsAnElevenPixelLine)
{
    TextPicture canvas(330, 40);
    canvas.text(8, 12, QStringLiteral("Small print: returns within 30 days"), 11);
    EXPECT_EQ(assemble(readOrFail(canvas.image()).fragments, JoinMode::lines, true),
              QStringLiteral("Small print: returns within 30 days"));
}

TEST(RecognizerTest, readsANinePixelLineThroughTheRetry)
{
    TextPicture canvas(300, 30);
    canvas.text(6, 8, QStringLiteral("The quick brown fox jumps over the lazy dog"), 9);
    EXPECT_EQ(assemble(readOrFail(canvas.image()).fragments, JoinMode::lines, true),
              QStringLiteral("The quick brown fox jumps over the lazy dog"));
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
    EXPECT_EQ(assemble(reading.fragments, JoinMode::smart, true),
              QStringLiteral("The shipment left the warehouse this morning and will arrive soon.\n"
                             "1. Sign for the parcel\n2. Check the contents"));
    EXPECT_EQ(assemble(reading.fragments, JoinMode::paragraph, true),
              QStringLiteral("The shipment left the warehouse this morning and will arrive soon. "
                             "1. Sign for the parcel 2. Check the contents"));
}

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
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.kind < b.kind; });
    EXPECT_EQ(sorted, QList<DetectedCode>({{QStringLiteral("Data Matrix code"), QStringLiteral("WIFI:S:Garden;T:WPA;P:tomato;;")},
                                           {QStringLiteral("QR code"), QStringLiteral("WIFI:S:Garden;T:WPA;P:tomato;;")}}));
}

} // namespace
