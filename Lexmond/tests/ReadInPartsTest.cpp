#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"

#include "TextPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

using namespace Lexmond;
using Platform::RecognizedLine;

// A page of many lines may be cut in two between its lines and the parts
// read at once; what is read must be what a whole read gives.

// --- where a page is cut -----------------------------------------------------

namespace {

struct CutCase {
    const char* name;
    QList<QRectF> lines; // in reading order
    std::optional<double> row;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

// `count` lines of one height, `leading` apart from top to top, from `top`.
QList<QRectF> columnOfLines(int count, double top, double height = 18, double leading = 26, double left = 20,
                            double width = 400)
{
    QList<QRectF> lines;
    for (int i = 0; i < count; ++i)
        lines.append(QRectF(left, top + i * leading, width, height));
    return lines;
}

class PageCut : public ::testing::TestWithParam<CutCase> {};

} // namespace

TEST_P(PageCut, fallsBetweenLinesNearestToHalfTheText)
{
    const std::optional<double> row = Recognizer::splitRow(GetParam().lines);
    ASSERT_EQ(row.has_value(), GetParam().row.has_value());
    if (row) {
        EXPECT_DOUBLE_EQ(*row, *GetParam().row);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCut,
    ::testing::Values(
        // Ten lines 26 apart: after the fifth, midway between its bottom
        // (4 × 26 + 18 = 122) and the sixth's top (130).
        CutCase{"tenEvenLines", columnOfLines(10, 0), 126.0},
        // Five lines are too few to be worth a second engine; six are not.
        CutCase{"fiveLines", columnOfLines(5, 0), std::nullopt},
        CutCase{"sixLines", columnOfLines(6, 0), 74.0},
        // Two tall lines weigh as much as the six short ones under them.
        CutCase{"tallLinesFirst",
                QList<QRectF>{QRectF(0, 0, 400, 40), QRectF(0, 50, 400, 40)} + columnOfLines(6, 100, 10, 16) +
                    QList<QRectF>{QRectF(0, 200, 400, 10)},
                95.0},
        // Two columns read one after the other: every line of the right one
        // lies beside, not below, the left one's.
        CutCase{"twoColumns", columnOfLines(6, 0, 18, 26, 20, 200) + columnOfLines(6, 0, 18, 26, 300, 200),
                std::nullopt},
        // Under a heading of two lines, that heading is too small a part.
        CutCase{"twoColumnsUnderAHeading",
                columnOfLines(2, 0) + columnOfLines(6, 60, 18, 26, 20, 200) + columnOfLines(6, 60, 18, 26, 300, 200),
                std::nullopt},
        // A footer below the columns is the one clean cut, and big enough.
        CutCase{"twoColumnsOverAFooter",
                columnOfLines(5, 0, 18, 26, 20, 200) + columnOfLines(5, 0, 18, 26, 300, 200) + columnOfLines(4, 140),
                131.0},
        // Lines that overlap their neighbours allow no cut; touching ones do.
        CutCase{"overlappingLines", columnOfLines(8, 0, 20, 18), std::nullopt},
        CutCase{"touchingLines", columnOfLines(8, 0, 20, 20), 80.0}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(ReadInPartsTest, onlyPicturesTallEnoughForSixLinesMayBeReadInParts)
{
    // Six lines of the smallest text, 10 pixels apart.
    for (const auto& [height, may] : {std::pair{1, false}, std::pair{59, false}, std::pair{60, true}, std::pair{900, true}})
        EXPECT_EQ(Recognizer::mayBeReadInParts(QImage(400, height, QImage::Format_RGB32)), may) << height;
    EXPECT_FALSE(Recognizer::mayBeReadInParts(QImage()));
}

// --- how the parts are read and joined ----------------------------------------

namespace {

// Answers every read of a whole page or part with one line per strip of
// 26 rows, and the closer looks with one sure line; records what it read.
// Parts ask at once, from two threads.
struct StripEngines {
    std::mutex lock;
    QList<QSize> pagesRead;
    int closerLooks = 0;
    std::optional<int> failAtHeight; // a read of a part this high fails

    RecognizerEngines engines()
    {
        RecognizerEngines engines;
        engines.parts = 2;
        engines.layout = [](const QImage& picture, QString*) {
            QList<QRectF> boxes;
            for (int top = 4; top + 18 <= picture.height(); top += 26)
                boxes.append(QRectF(10, top, 300, 18));
            return std::optional<QList<QRectF>>(boxes);
        };
        engines.lines = [this](const QImage& picture, bool singleLine,
                               QString* error) -> std::optional<QList<RecognizedLine>> {
            const std::lock_guard<std::mutex> hold(lock);
            if (singleLine) {
                ++closerLooks;
                return QList<RecognizedLine>{{QStringLiteral("closer"), QRectF(12, 12, 200, 30), 90, {}}};
            }
            pagesRead.append(picture.size());
            if (failAtHeight == picture.height()) {
                if (error)
                    *error = QStringLiteral("part broke");
                return std::nullopt;
            }
            QList<RecognizedLine> lines;
            for (int top = 4; top + 18 <= picture.height(); top += 26) {
                // Doubtful lines in the lower half of each picture get a closer look.
                const double confidence = top > picture.height() / 2 ? 70 : 95;
                const QString text = QStringLiteral("at %1").arg(top);
                lines.append({text, QRectF(10, top, 300, 18), confidence, {{text, QRectF(10, top, 300, 18), confidence}}});
            }
            return lines;
        };
        engines.codes = [](const QImage&) { return std::optional<QList<Platform::Barcode>>(QList<Platform::Barcode>()); };
        return engines;
    }
};

QImage blankPage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

} // namespace

TEST(ReadInPartsTest, partsAreReadAtOnceAndJoinedInOrderWithTheirCloserLooks)
{
    // Not padded (no side under 1200 pixels), and 50 lines of 18 rows, 26
    // apart, cut after the 25th, at row 650.
    const QImage page = blankPage(1300, 1310);
    StripEngines script;
    QString error;
    const std::optional<Reading> reading = Recognizer::read(page, true, script.engines(), &error);
    ASSERT_TRUE(reading.has_value()) << error.toStdString();

    // Two parts, one above the other, that make up the page.
    ASSERT_EQ(script.pagesRead.size(), 2);
    std::sort(script.pagesRead.begin(), script.pagesRead.end(),
              [](QSize a, QSize b) { return a.height() < b.height(); });
    EXPECT_EQ(script.pagesRead[0].width(), 1300);
    EXPECT_EQ(script.pagesRead[1].width(), 1300);
    EXPECT_EQ(script.pagesRead[0].height(), 650);
    EXPECT_EQ(script.pagesRead[1].height(), 660);

    // Every line in page rows, top to bottom, each part's lower half
    // replaced by what its closer look read.
    ASSERT_FALSE(reading->fragments.isEmpty());
    double lastTop = -1;
    int closer = 0;
    for (const TextFragment& fragment : reading->fragments) {
        EXPECT_GT(fragment.box.top(), lastTop) << fragment.text.toStdString();
        lastTop = fragment.box.top();
        closer += fragment.text == u"closer";
    }
    EXPECT_EQ(closer, script.closerLooks);
    EXPECT_GT(script.closerLooks, 0);
    EXPECT_LT(script.closerLooks, reading->fragments.size());
    // The first lower-part line that was not looked at again sits where
    // its part's read put it, moved down by the part's top.
    const auto lowerFirst = std::find_if(reading->fragments.begin(), reading->fragments.end(), [&](const TextFragment& f) {
        return f.box.top() >= script.pagesRead[0].height() && f.text != u"closer";
    });
    ASSERT_NE(lowerFirst, reading->fragments.end());
    EXPECT_EQ(lowerFirst->text, QStringLiteral("at 4"));
    EXPECT_EQ(lowerFirst->box.top(), 654);
}

TEST(ReadInPartsTest, aFailingPartFailsTheWholeReadWithItsReason)
{
    const QImage page = blankPage(1300, 1310);
    for (bool upper : {true, false}) {
        StripEngines script;
        script.failAtHeight = upper ? 650 : 660;
        QString error;
        EXPECT_FALSE(Recognizer::read(page, true, script.engines(), &error).has_value()) << upper;
        EXPECT_EQ(error, QStringLiteral("part broke")) << upper;
    }
}

TEST(ReadInPartsTest, onePartWhenOneIsAllowedOrTheTextIsShort)
{
    StripEngines whole;
    RecognizerEngines engines = whole.engines();
    engines.parts = 1;
    ASSERT_TRUE(Recognizer::read(blankPage(1300, 1300), true, engines).has_value());
    EXPECT_EQ(whole.pagesRead, QList<QSize>({QSize(1300, 1300)}));

    // Five lines on the page as padded to 1324 x 134.
    StripEngines shortPage;
    ASSERT_TRUE(Recognizer::read(blankPage(1300, 110), true, shortPage.engines()).has_value());
    EXPECT_EQ(shortPage.pagesRead.size(), 1);

    // Without the closer look no layout is asked for, so nothing says where to cut.
    StripEngines noRetry;
    ASSERT_TRUE(Recognizer::read(blankPage(1300, 1300), false, noRetry.engines()).has_value());
    EXPECT_EQ(noRetry.pagesRead.size(), 1);
    EXPECT_EQ(noRetry.closerLooks, 0);
}

// --- drawn pages read by Tesseract, split and whole ----------------------------

namespace {

struct DrawnPage {
    const char* name;
    std::function<QImage()> draw;
    int parts;       // how many parts the split read uses
    int closerLooks; // how many lines at least get a closer look
    QString lines;   // what the line-by-line join must give
};

void PrintTo(const DrawnPage& c, std::ostream* out) { *out << c.name; }

const QStringList manyLines{
    QStringLiteral("The garden club meets on the first Monday"), QStringLiteral("of every month in the village hall"),
    QStringLiteral("and new members are always welcome there"),  QStringLiteral("Bring your own cup for the tea break"),
    QStringLiteral("and a plant or two for the seed swap"),      QStringLiteral("This spring we plan a trip to the coast"),
    QStringLiteral("to visit a famous walled kitchen garden"),   QStringLiteral("The coach leaves at eight in the morning"),
    QStringLiteral("from the car park behind the old church"),   QStringLiteral("Tickets cost twelve pounds for members"),
    QStringLiteral("and fifteen pounds for their guests"),       QStringLiteral("Please book before the end of April")};

QImage oneColumn()
{
    TextPicture canvas(560, 340);
    canvas.paragraph(20, 16, manyLines, 16, 26);
    return canvas.image();
}

QImage twoParagraphs()
{
    TextPicture canvas(560, 390);
    canvas.paragraph(20, 16, manyLines.mid(0, 6), 16, 26);
    canvas.paragraph(20, 16 + 6 * 26 + 40, manyLines.mid(6), 16, 26);
    return canvas.image();
}

const QStringList fineLines{QStringLiteral("Goods remain ours until paid in full"),
                            QStringLiteral("Report damage within seven days")};

QImage mixedSizes()
{
    // Mostly ordinary lines, with fine print in each half of the page.
    TextPicture canvas(560, 420);
    canvas.paragraph(20, 16, manyLines.mid(0, 5), 18, 30);
    canvas.text(20, 16 + 5 * 30, fineLines[0], 9);
    canvas.paragraph(20, 196, manyLines.mid(5, 5), 18, 30);
    canvas.text(20, 196 + 5 * 30, fineLines[1], 9);
    return canvas.image();
}

const QStringList leftColumn{QStringLiteral("Tomatoes like warm soil"), QStringLiteral("and plenty of sunshine"),
                             QStringLiteral("so plant them in May"), QStringLiteral("and water them often")};
const QStringList rightColumn{QStringLiteral("Roses need pruning now"), QStringLiteral("before the new shoots"),
                              QStringLiteral("grow much longer and"), QStringLiteral("the buds begin to open")};
const QStringList footer{QStringLiteral("Next week we look at hedges and climbing plants"),
                         QStringLiteral("and how to keep slugs away from young lettuce"),
                         QStringLiteral("with nothing but a little copper tape")};

QImage twoColumnsOverAFooter()
{
    TextPicture canvas(700, 300);
    canvas.text(20, 14, QStringLiteral("Weekly Garden Newsletter"), 22, Qt::black, true);
    canvas.paragraph(20, 64, leftColumn, 16, 28);
    canvas.paragraph(380, 64, rightColumn, 16, 28);
    canvas.paragraph(20, 194, footer, 16, 28);
    return canvas.image();
}

QString linesOf(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// The standard engines, counting the reads of whole pages or parts and the
// closer looks; parts count from two threads.
struct CountedEngines {
    std::mutex lock;
    int pages = 0;
    int closerLooks = 0;

    RecognizerEngines engines(int parts)
    {
        RecognizerEngines engines = RecognizerEngines::standard();
        engines.parts = parts;
        engines.lines = [this, read = engines.lines](const QImage& picture, bool singleLine, QString* error) {
            {
                const std::lock_guard<std::mutex> hold(lock);
                ++(singleLine ? closerLooks : pages);
            }
            return read(picture, singleLine, error);
        };
        return engines;
    }
};

class DrawnPageRead : public ::testing::TestWithParam<DrawnPage> {};

} // namespace

TEST_P(DrawnPageRead, givesTheWholeReadsTextInParts)
{
    const QImage page = GetParam().draw();
    CountedEngines whole;
    CountedEngines split;
    QString error;
    const std::optional<Reading> wholeReading = Recognizer::read(page, true, whole.engines(1), &error);
    ASSERT_TRUE(wholeReading.has_value()) << error.toStdString();
    const std::optional<Reading> splitReading = Recognizer::read(page, true, split.engines(2), &error);
    ASSERT_TRUE(splitReading.has_value()) << error.toStdString();

    EXPECT_EQ(whole.pages, 1);
    EXPECT_EQ(split.pages, GetParam().parts);
    EXPECT_EQ(split.closerLooks, whole.closerLooks);
    EXPECT_GE(whole.closerLooks, GetParam().closerLooks);

    EXPECT_EQ(assemble(wholeReading->fragments, JoinMode::lines, true), GetParam().lines);
    // Order, line breaks and the blank lines between paragraphs.
    for (JoinMode mode : JoinModes::all())
        EXPECT_EQ(assemble(splitReading->fragments, mode, true), assemble(wholeReading->fragments, mode, true))
            << JoinModes::raw(mode).toStdString();
    QStringList wholeTexts, splitTexts;
    for (const TextFragment& fragment : wholeReading->fragments)
        wholeTexts.append(fragment.text);
    for (const TextFragment& fragment : splitReading->fragments)
        splitTexts.append(fragment.text);
    EXPECT_EQ(splitTexts, wholeTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Tesseract, DrawnPageRead,
    ::testing::Values(DrawnPage{"oneColumn", oneColumn, 2, 0, linesOf(manyLines)},
                      DrawnPage{"twoParagraphs", twoParagraphs, 2, 0, linesOf(manyLines)},
                      DrawnPage{"mixedSizes", mixedSizes, 2, 2,
                                linesOf(manyLines.mid(0, 5) + fineLines.mid(0, 1) + manyLines.mid(5, 5)
                                        + fineLines.mid(1))},
                      DrawnPage{"twoColumnsOverAFooter", twoColumnsOverAFooter, 2, 0,
                                linesOf(QStringList{QStringLiteral("Weekly Garden Newsletter")} + leftColumn
                                        + rightColumn + footer)}),
    [](const ::testing::TestParamInfo<DrawnPage>& info) { return std::string(info.param.name); });

TEST(ReadInPartsTest, twoParagraphsKeepTheirBlankLineWhenSplit)
{
    CountedEngines split;
    const std::optional<Reading> reading = Recognizer::read(twoParagraphs(), true, split.engines(2));
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(split.pages, 2);
    const QString smart = assemble(reading->fragments, JoinMode::smart, true);
    EXPECT_EQ(smart.count(QStringLiteral("\n\n")), 1) << smart.toStdString();
    EXPECT_TRUE(smart.contains(manyLines[5] + QStringLiteral("\n\n") + manyLines[6])) << smart.toStdString();
}
