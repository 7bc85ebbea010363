/*
 * Reads pictures drawn by the tests with the real recognition engine and checks texts, boxes,
 * confidence filtering and failures. Later tests follow the engines themselves: a read or an open
 * page borrows one, and afterwards it is idle again for the next user on whatever thread. The
 * count of idle engines is shared by the whole process and may include those left by earlier
 * tests, so these tests compare it with a value taken beforehand instead of a fixed number.
 */
#include "Platform/Text/TextPage.h"
#include "Platform/Text/TextRecognizer.h"

#include "TextPictures.h"

#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

#include <thread>

using Platform::RecognizedLine;
using Platform::TextRecognitionOptions;
using Platform::TextRecognizer;

namespace {

class TextRecognizerTest : public ::testing::Test {
protected:
    // Two lines of 16-pixel text, the second 30 pixels below the first.
    static QImage twoLines()
    {
        TextPicture canvas(480, 90);
        canvas.text(12, 14, QStringLiteral("Invoice number 4711"), 16);
        canvas.text(12, 44, QStringLiteral("Payment due in thirty days"), 16);
        // The returned QImage shares or copies the pixels, so it outlives the canvas.
        return canvas.image();
    }

    // A photo-like texture: grass blades, or leaves, in many colours.
    static QImage texture(bool leaves, int seed)
    {
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor(200, 190, 170));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // A fixed seed gives the same picture on each run. Every draw takes numbers from this one
        // sequence, so adding or removing a call changes all the marks after it.
        QRandomGenerator random(seed);
        for (int i = 0; i < 1500; ++i) {
            const int x = random.bounded(640);
            const int y = random.bounded(400);
            // Brightness runs from 40 to 159 of 255, which keeps the marks mostly darker than the
            // pale ground, as ink would be.
            const QColor colour = QColor::fromHsv(random.bounded(360), 80 + random.bounded(100), 40 + random.bounded(120));
            if (leaves) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(x, y, 3 + random.bounded(5), 8 + random.bounded(6));
            } else {
                painter.setPen(QPen(colour, 1 + random.bounded(3)));
                // The upper bound is exclusive: a blade leans by -8 to 7 pixels and runs 4 to 13
                // pixels down.
                painter.drawLine(x, y, x + random.bounded(-8, 8), y + random.bounded(4, 14));
            }
        }
        painter.end();
        return picture;
    }

    // Fails the test when the engine reports an error but still returns a list, empty in that
    // case. A test that expects no lines therefore cannot pass merely because reading failed.
    static QList<RecognizedLine> read(const QImage& picture, const TextRecognitionOptions& options = {})
    {
        QString error;
        const auto lines = TextRecognizer::readLines(picture, options, &error);
        EXPECT_TRUE(lines.has_value()) << error.toStdString();
        return lines.value_or(QList<RecognizedLine>());
    }
};

TEST_F(TextRecognizerTest, readsRenderedLinesWithTopLeftBoxes)
{
    const QList<RecognizedLine> lines = read(twoLines());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, QStringLiteral("Invoice number 4711"));
    EXPECT_EQ(lines[1].text, QStringLiteral("Payment due in thirty days"));
    // Boxes are in picture pixels, y down: the first line starts near the
    // top-left corner where it was drawn and the second lies below it.
    EXPECT_NEAR(lines[0].box.left(), 12, 4);
    // The text was placed at 14, but that is the top of the font's ascent; the letters themselves
    // begin a little lower, hence 17.
    EXPECT_NEAR(lines[0].box.top(), 17, 6);
    EXPECT_GT(lines[1].box.top(), lines[0].box.bottom());
    EXPECT_NEAR(lines[0].box.height(), 16, 5);
    for (const RecognizedLine& line : lines) {
        // The words make up the line and lie inside its box, left to right.
        QStringList words;
        for (const Platform::RecognizedWord& word : line.words) {
            words.append(word.text);
            // One pixel of slack on each side allows for rounding of the boxes.
            EXPECT_TRUE(line.box.adjusted(-1, -1, 1, 1).contains(word.box));
        }
        EXPECT_EQ(words.join(QLatin1Char(' ')), line.text);
        for (qsizetype i = 1; i < line.words.size(); ++i)
            EXPECT_GT(line.words[i].box.left(), line.words[i - 1].box.right());
        EXPECT_GT(line.confidence, 60);
        EXPECT_LE(line.confidence, 100);
    }
}

TEST_F(TextRecognizerTest, blankAndEmptyPicturesHaveNoLines)
{
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(read(blank).isEmpty());
    // A null picture is not an error: it has a result, and the result is empty.
    EXPECT_TRUE(read(QImage()).isEmpty());
}

TEST_F(TextRecognizerTest, darkTextOnAClearBackgroundIsReadAsOnWhite)
{
    // Clear pixels are stored as zeros, which is black once the alpha is ignored. Unless the
    // picture is laid on white first, black letters would vanish into the ground.
    TextPicture canvas(420, 60, Qt::transparent);
    canvas.text(10, 14, QStringLiteral("Transparent background"), 18);
    const QList<RecognizedLine> lines = read(canvas.image());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("Transparent background"));
}

TEST_F(TextRecognizerTest, linesBelowTheConfidenceFloorAreLeftOut)
{
    TextRecognitionOptions strict;
    // Above the highest possible confidence of 100, so even a perfect line is dropped.
    strict.minimumConfidence = 100.5;
    EXPECT_TRUE(read(twoLines(), strict).isEmpty());
    TextRecognitionOptions lenient;
    lenient.minimumConfidence = 0;
    EXPECT_EQ(read(twoLines(), lenient).size(), 2);
}

TEST_F(TextRecognizerTest, photoTexturesGiveNoJunkLines)
{
    TextRecognitionOptions everything;
    everything.minimumConfidence = 0;
    // The first expectation below needs pictures in which the engine finds something. A change to
    // texture() or to these seeds can break it without any fault in the filter.
    for (const auto& [leaves, seed] : {std::pair{false, 11}, std::pair{true, 14}}) {
        SCOPED_TRACE(leaves ? "leaves" : "grass");
        const QImage photo = texture(leaves, seed);
        // Tesseract does see "text" in these...
        EXPECT_FALSE(read(photo, everything).isEmpty());
        // ...which the floor and the letter-or-digit rule keep out.
        EXPECT_TRUE(read(photo).isEmpty());
    }
}

TEST_F(TextRecognizerTest, missingLanguageDataFailsWithAReason)
{
    TextRecognitionOptions options;
    options.languages = QStringLiteral("zzz");
    QString error;
    EXPECT_FALSE(TextRecognizer::readLines(twoLines(), options, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("zzz"))) << error.toStdString();
    // Asking for the reason directly gives the same message as the failed read; with the default
    // languages there is no reason to give.
    EXPECT_EQ(TextRecognizer::unavailableReason(QStringLiteral("zzz")), error);
    EXPECT_TRUE(TextRecognizer::unavailableReason().isEmpty());
    // The failed engine does not stand in the way of the working one.
    EXPECT_EQ(read(twoLines()).size(), 2);
}

TEST_F(TextRecognizerTest, threadsReadAtOnceWithEnginesOfTheirOwn)
{
    const QImage picture = twoLines();
    QList<QFuture<QStringList>> runs;
    for (int i = 0; i < 3; ++i)
        runs.append(QtConcurrent::run([picture] {
            QStringList texts;
            for (const RecognizedLine& line : TextRecognizer::readLines(picture).value_or(QList<RecognizedLine>()))
                texts.append(line.text);
            return texts;
        }));
    // All three tasks are queued before the first result() waits, so that they can overlap.
    for (QFuture<QStringList>& run : runs)
        EXPECT_EQ(run.result(), QStringList({QStringLiteral("Invoice number 4711"),
                                             QStringLiteral("Payment due in thirty days")}));
}

TEST_F(TextRecognizerTest, enginesOutliveTheThreadsThatReadAndServeTheNextRead)
{
    // Reads one after another, each on a thread that ends after it: the
    // engine the first read started is kept and serves every later one.
    const QImage picture = twoLines();
    const auto readOnAThreadOfItsOwn = [&picture] {
        QStringList texts;
        // A plain thread is used because it really ends at the join; a pool thread would live on
        // and could hide an engine tied to its thread.
        std::thread reader([&] {
            for (const RecognizedLine& line : TextRecognizer::readLines(picture).value_or(QList<RecognizedLine>()))
                texts.append(line.text);
        });
        reader.join();
        return texts;
    };
    const QStringList expected{QStringLiteral("Invoice number 4711"), QStringLiteral("Payment due in thirty days")};
    EXPECT_EQ(readOnAThreadOfItsOwn(), expected);
    const qsizetype kept = TextRecognizer::idleEngines();
    EXPECT_GE(kept, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(readOnAThreadOfItsOwn(), expected);
        // An unchanged count means that the read took an idle engine and gave it back: a newly
        // started one would raise the count, a lost one would lower it.
        EXPECT_EQ(TextRecognizer::idleEngines(), kept);
    }
}

TEST_F(TextRecognizerTest, pageReadAfterItsLayoutGivesWhatAReadAloneGives)
{
    Platform::TextPage page(twoLines(), TextRecognitionOptions());
    // The layout is asked for first, on the same page, to show that it does not disturb the
    // reading that follows.
    const auto boxes = page.findLines();
    ASSERT_TRUE(boxes.has_value());
    const auto lines = page.readLines();
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, read(twoLines()));
    // The layout found the lines where the reading puts them.
    ASSERT_EQ(boxes->size(), 2);
    // Both sizes are asserted because the loop indexes both lists.
    ASSERT_EQ(lines->size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_NEAR(boxes->at(i).top(), lines->at(i).box.top(), 3);
        EXPECT_NEAR(boxes->at(i).bottom(), lines->at(i).box.bottom(), 3);
    }
}

} // namespace

TEST_F(TextRecognizerTest, enginesStartedAheadServePagesReadAtOnce)
{
    // Two engines started ahead on two threads: two pages open at once
    // borrow them, and no third is started.
    std::thread other([] { TextRecognizer::startEngines(QStringLiteral("eng"), 2); });
    TextRecognizer::startEngines(QStringLiteral("eng"), 2);
    // Both calls must have finished before the engines are counted.
    other.join();
    const qsizetype kept = TextRecognizer::idleEngines();
    ASSERT_GE(kept, 2);
    // Enough engines are idle already, so asking again starts none.
    TextRecognizer::startEngines(QStringLiteral("eng"), 2);
    EXPECT_EQ(TextRecognizer::idleEngines(), kept);
    {
        // The inner block ends the pages' lives before the last count. Both are open before either
        // reads, so one engine cannot serve them in turn.
        Platform::TextPage first(twoLines(), TextRecognitionOptions());
        Platform::TextPage second(twoLines(), TextRecognitionOptions());
        // Two fewer before any reading: a page takes its engine when it is constructed.
        EXPECT_EQ(TextRecognizer::idleEngines(), kept - 2);
        const auto firstLines = first.readLines();
        const auto secondLines = second.readLines();
        ASSERT_TRUE(firstLines && secondLines);
        EXPECT_EQ(*firstLines, *secondLines);
        EXPECT_EQ(firstLines->size(), 2);
    }
    EXPECT_EQ(TextRecognizer::idleEngines(), kept);
}

TEST_F(TextRecognizerTest, anEnginePreparedAheadIsStartedOnceOnThePool)
{
    // Languages no other test reads, so the engine counted here is the one
    // prepared here.
    const QString languages = QStringLiteral("eng+eng");
    const qsizetype before = TextRecognizer::idleEngines();
    TextRecognizer::prepareEngine(languages);
    // Asked for twice in a row, possibly while the first is still starting; only one engine may
    // result.
    TextRecognizer::prepareEngine(languages);
    // Preparation runs in the background, so the count means nothing until this returns.
    TextRecognizer::waitForPreparedEngines();
    EXPECT_EQ(TextRecognizer::idleEngines(), before + 1);
    // With an idle engine for these languages at hand, a further request adds nothing.
    TextRecognizer::prepareEngine(languages);
    TextRecognizer::waitForPreparedEngines();
    EXPECT_EQ(TextRecognizer::idleEngines(), before + 1);
    // A page in those languages takes the prepared engine.
    TextRecognitionOptions options;
    options.languages = languages;
    Platform::TextPage page(twoLines(), options);
    // Back to the starting count, because the page now holds the prepared engine. Had it started
    // one of its own, the count would still be one higher.
    EXPECT_EQ(TextRecognizer::idleEngines(), before);
    const auto lines = page.readLines();
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), 2);
}
