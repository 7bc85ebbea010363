/*
 * Checks the helpers behind a self-test: text tidying and comparison, report lines, QR pictures,
 * line wrapping, size limits, seeded shuffles and font lookup. Most tests feed fixed inputs to a
 * static helper and compare the exact output. Report is given a callback that collects its lines,
 * so wording and counters can both be checked. The font test depends on what is installed on the
 * machine, and the application check gets its identifier as an argument instead of asking the
 * running process.
 */
#include "Lexmond/SelfTest/Checks.h"
#include "Lexmond/SelfTest/QRMaker.h"
#include "Lexmond/SelfTest/Report.h"
#include "Lexmond/SelfTest/TextCanvas.h"
#include "Lexmond/SelfTest/TextTools.h"

#include "Platform/Text/BarcodeKind.h"
#include "Platform/Text/BarcodeWriter.h"

#include <QFontDatabase>
#include <QFontInfo>

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

TEST(SelfTestHarness, normaliseTidiesSpacesLineByLine)
{
    // Each line is trimmed and runs of spaces shrink to one, while a tab stays a tab. Blank lines
    // between text survive; those at the start and end go.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  one   two  \n three ", "one two\nthree"},
        {"first\n\nsecond", "first\n\nsecond"},
        {"a\tb  c", "a\tb c"},
        {"\n\n  x  \n\n", "x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TextTools::normalise(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(SelfTestHarness, editDistanceCountsUserPerceivedCharacters)
{
    // Turning kitten into sittin takes two substitutions, k to s and e to i. The composed and
    // decomposed accents count as different, so no Unicode normalisation happens first, but they
    // cost 1; counted by code unit the same pair would cost 2.
    const struct {
        QString a;
        QString b;
        int distance;
    } cases[] = {
        {QString(), QStringLiteral("abc"), 3},
        {QStringLiteral("same"), QStringLiteral("same"), 0},
        {QStringLiteral("kitten"), QStringLiteral("sittin"), 2},
        {QStringLiteral("kitten"), QStringLiteral("sitting"), 3},  // two substitutions, one insertion
        {QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), 1},  // composed against decomposed: one character
        {QStringLiteral("cafe\u0301"), QStringLiteral("cafe"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(TextTools::editDistance(c.a, c.b), c.distance);
    }
}

TEST(SelfTestHarness, printersWriteTheLineFormat)
{
    QStringList lines;
    Report report([&](const QString& line) { lines.append(line); });
    report.check(QStringLiteral("order: plain"), false);
    // The newline and the quotes come out escaped, which keeps every result on one line.
    report.expect(QStringLiteral("join: text"), QStringLiteral("a\nb \"c\""), QStringLiteral("ab"));
    // Fractions are cut off, not rounded: 1200.7 is printed as 1200.
    report.checkSize(QStringLiteral("embedded: size"), false, 1200.7, 180.2);
    report.expect(QStringLiteral("order: count"), 2, 2);
    // Passes although the spacing differs, so the texts are tidied before they are compared.
    report.expectText(QStringLiteral("fonts: spaces"), QStringLiteral("  one  two "), QStringLiteral("one two"));
    report.checkSound(QStringLiteral("sound: x"), false, 0.25f, 0.0001f);
    report.note(QStringLiteral("system font 9: 1 of 10"));
    report.skip(QStringLiteral("bundle: y"), QStringLiteral("why"));
    const QStringList expected = {
        QStringLiteral("FAIL  order: plain"),
        QStringLiteral("FAIL  join: text  — got \"a\\nb \\\"c\\\"\", wanted \"ab\""),
        QStringLiteral("FAIL  embedded: size  — 1200 × 180"),
        QStringLiteral("PASS  order: count"),
        QStringLiteral("PASS  fonts: spaces"),
        QStringLiteral("FAIL  sound: x  — peak 0.25, tail 0.0001"),
        QStringLiteral("      (system font 9: 1 of 10)"),
        QStringLiteral("SKIP  bundle: y  — why"),
    };
    EXPECT_EQ(lines, expected);
    // The note and the skip are not counted, which leaves six checks. Four of them fail, hence "2
    // of 6". Details such as the wanted text follow only the failing lines.
    EXPECT_EQ(report.total(), 6);
    EXPECT_EQ(report.failures(), 4);
    EXPECT_EQ(report.countLine(), QStringLiteral("2 of 6 checks passed"));
    EXPECT_FALSE(report.passed());
    // A new run starts from zero.
    Report second([](const QString&) {});
    second.check(QStringLiteral("order: again"), true);
    EXPECT_EQ(second.countLine(), QStringLiteral("1 of 1 checks passed"));
}

TEST(SelfTestHarness, qrCodesScaleByWholeModules)
{
    // The writer's own picture has one pixel per module.
    const int modules = Platform::BarcodeWriter::write(Platform::BarcodeKind::qr, QStringLiteral("https://example.org/lexmond?ref=selftest-42"),
                                                       1, 0, Platform::BarcodeWriter::Correction::medium)
                            .width();
    // One pixel short of a pixel per module yields no picture at all.
    EXPECT_FALSE(QRMaker::make(QStringLiteral("https://example.org/lexmond?ref=selftest-42"), modules - 1));
    // The smallest QR code is 21 modules wide, while a failed write would give a null image of
    // width 0.
    ASSERT_GT(modules, 20);
    const auto exact = QRMaker::make(QStringLiteral("https://example.org/lexmond?ref=selftest-42"), modules * 7);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->width(), modules * 7);
    // One pixel short of eight per module, so the scale stays at seven. With 33 modules, for
    // instance, a request for 263 would give 231, the same picture as a request for 231.
    const auto below = QRMaker::make(QStringLiteral("https://example.org/lexmond?ref=selftest-42"), modules * 7 + modules - 1);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->size(), QSize(modules * 7, modules * 7));
    EXPECT_EQ(*below, *exact);
    EXPECT_FALSE(QRMaker::make(QString(), 200));
}

TEST(SelfTestHarness, wrapKeepsLinesWithinTheWidth)
{
    const QString face = QStringLiteral("Helvetica");
    const QStringList lines =
        TextCanvas::wrap(QStringLiteral("Tides rise and fall twice a day because the ocean bulges on both sides"), face, 19, 200);
    // Guards against an empty list, for which the loop below would check nothing.
    ASSERT_GE(lines.size(), 3);
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(TextCanvas::textWidth(line, face, 19), 200);
    }
    const QStringList wide = TextCanvas::wrap(QStringLiteral("a Pneumonoultramicroscopicsilicovolcanoconiosis b"), face, 19, 100);
    // A word wider than the limit gets a line to itself and is neither split nor dropped, so a
    // line can exceed the width in this one case.
    EXPECT_EQ(wide, QStringList({QStringLiteral("a"), QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"), QStringLiteral("b")}));
}

TEST(SelfTestHarness, sensibleSizesAndSeededOrders)
{
    // Both limits reached here are inclusive: a width of 300 passes and 299.5 does not, a height
    // of 1400 passes and 1400.5 does not.
    EXPECT_TRUE(Checks::sensibleSize(300, 200));
    EXPECT_TRUE(Checks::sensibleSize(1200, 1400));
    EXPECT_FALSE(Checks::sensibleSize(299.5, 600));
    EXPECT_FALSE(Checks::sensibleSize(600, 1400.5));
    const QList<int> items = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(Checks::shuffled(items, 42), Checks::shuffled(items, 42));
    // Different seeds may in principle give the same order; these two must not.
    EXPECT_NE(Checks::shuffled(items, 42), Checks::shuffled(items, 43));
}

TEST(SelfTestHarness, everyNamedFaceIsInstalled)
{
    const char* named[] = {"Helvetica",        "Helvetica-Bold",    "HelveticaNeue", "HelveticaNeue-Medium",
                           "HelveticaNeue-Bold", "TimesNewRomanPSMT", "Courier",       "Menlo-Regular",
                           "Georgia",          "Georgia-Bold",      ".AppleSystemUIFont"};
    for (const char* name : named) {
        SCOPED_TRACE(name);
        const auto font = Faces::font(QString::fromLatin1(name), 20);
        ASSERT_TRUE(font);
        EXPECT_TRUE(QFontDatabase::hasFamily(font->family()));
        // Qt silently substitutes another font for a missing family, so QFontInfo is asked which
        // one it really uses. A prefix is enough, as the resolved name may carry an addition.
        EXPECT_TRUE(QFontInfo(*font).family().startsWith(font->family())) << QFontInfo(*font).family().toStdString();
    }
    // A face outside the known set gives nothing rather than a substitute.
    EXPECT_FALSE(Faces::font(QStringLiteral("Comic Sans MS"), 20));
}

} // namespace

TEST(SelfTestHarness, theHostCheckLooksAtTheApplicationThisProcessRunsAs)
{
    // An empty identifier stands for a process that is not an installed application. That case is
    // skipped and adds to neither counter, while an unknown identifier is a counted failure.
    const struct {
        const char* name;
        QString running;
        QString line;
        qint64 failures;
        qint64 total;
    } cases[] = {
        {"Kesp", QStringLiteral("com.tavrel.kesp"), QStringLiteral("PASS  bundle: the tool runs inside Quarn or Kesp (com.tavrel.kesp)"), 0, 1},
        {"another program", QStringLiteral("org.example.Viewer"),
         QStringLiteral("FAIL  bundle: the tool runs inside Quarn or Kesp (org.example.Viewer)"), 1, 1},
        {"no installed application", QString(),
         QStringLiteral("SKIP  bundle: the tool runs inside the combined app  — not run as an installed application"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        Report report([&](const QString& line) { lines.append(line); });
        Checks::bundle(report, c.running);
        EXPECT_EQ(lines, QStringList{c.line});
        EXPECT_EQ(report.failures(), c.failures);
        EXPECT_EQ(report.total(), c.total);
    }
}
