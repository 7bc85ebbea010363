#include "Leafrin/SelfTest/SampleDocs.h"
#include "Platform/Pdf/PdfReader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QUuid>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

using Leafrin::SampleDocs;

namespace {

QByteArray bytesOf(const QImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<qsizetype>(image.sizeInBytes()));
}

} // namespace

TEST(SampleDocs, PicturesAreTheSameToTheByteForTheSameSeed)
{
    struct Case {
        int width, height;
        quint32 seed;
    };
    for (const Case& c : {Case{40, 30, 3}, Case{120, 75, 94}, Case{7, 5, 4294967295u}}) {
        const QImage first = SampleDocs::picture(c.width, c.height, c.seed);
        const QImage second = SampleDocs::picture(c.width, c.height, c.seed);
        ASSERT_EQ(first.size(), QSize(c.width, c.height));
        EXPECT_EQ(first.format(), QImage::Format_RGBX8888);
        EXPECT_EQ(first.bytesPerLine(), c.width * 4);
        EXPECT_EQ(bytesOf(first), bytesOf(second)) << c.seed;
        EXPECT_NE(bytesOf(first), bytesOf(SampleDocs::picture(c.width, c.height, c.seed + 1))) << c.seed;
    }
}

TEST(SampleDocs, SeedsSevenApartShareTheSkyButNotTheHills)
{
    const QImage one = SampleDocs::scene(200, 120, 3);
    const QImage other = SampleDocs::scene(200, 120, 10);
    // The top row is sky only; the bottom rows are hills.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(one.constScanLine(0)), 800),
              QByteArray(reinterpret_cast<const char*>(other.constScanLine(0)), 800));
    int differentHillRows = 0;
    for (int y = 60; y < 120; ++y)
        differentHillRows += std::memcmp(one.constScanLine(y), other.constScanLine(y), 800) != 0;
    EXPECT_GT(differentHillRows, 20);
    EXPECT_NE(bytesOf(SampleDocs::picture(200, 120, 3)), bytesOf(SampleDocs::picture(200, 120, 10)));
    // Another seed's sky is another colour.
    EXPECT_NE(one.pixel(0, 0), SampleDocs::scene(200, 120, 4).pixel(0, 0));
}

TEST(SampleDocs, GrainStaysWithinFifteenAndLeavesTheFourthByte)
{
    const QImage scene = SampleDocs::scene(90, 60, 5);
    const QImage picture = SampleDocs::picture(90, 60, 5);
    int largest = 0, changed = 0;
    bool fourthKept = true;
    for (int y = 0; y < 60; ++y) {
        const uchar* before = scene.constScanLine(y);
        const uchar* after = picture.constScanLine(y);
        for (int i = 0; i < 90 * 4; ++i) {
            if (i % 4 == 3) {
                fourthKept = fourthKept && before[i] == after[i];
                continue;
            }
            largest = std::max(largest, std::abs(int(before[i]) - int(after[i])));
            changed += before[i] != after[i];
        }
    }
    EXPECT_LE(largest, 15);
    EXPECT_GE(largest, 10);  // the grain is really there
    EXPECT_GT(changed, 90 * 60 * 3 / 2);
    EXPECT_TRUE(fourthKept);
}

TEST(SampleDocs, ReportPagesCarryTheirTitleSectionParagraphsAndNumber)
{
    const auto report = Platform::PdfReader::open(
        SampleDocs::pdf(QStringLiteral("Annual Report"), 8, SampleDocs::indigo(), true, 3));
    ASSERT_EQ(report.pageCount(), 8);
    EXPECT_NEAR(report.displayedSize(0).width(), 595, 0.5);
    EXPECT_NEAR(report.displayedSize(0).height(), 842, 0.5);
    for (int n = 1; n <= 8; ++n) {
        const QString text = report.text(n - 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Annual Report \u2014 Page %1").arg(n))) << n;
        EXPECT_TRUE(text.contains(QStringLiteral("Section %1 of 8").arg(n))) << n;
        EXPECT_TRUE(text.split(QRegularExpression(QStringLiteral("\\s+"))).contains(QString::number(n))) << n;
        EXPECT_EQ(text.count(QStringLiteral("lazy")), 2) << n;
    }

    struct Case {
        int pages;
        bool pictures;
        int count, lazy;
    };
    for (const Case& c : {Case{2, false, 2, 7}, Case{0, false, 1, 7}, Case{-3, true, 1, 2}}) {
        const auto document =
            Platform::PdfReader::open(SampleDocs::pdf(QStringLiteral("Invoice 2041"), c.pages, SampleDocs::teal(), c.pictures, 1));
        ASSERT_EQ(document.pageCount(), c.count) << c.pages;
        EXPECT_EQ(document.text(0).count(QStringLiteral("lazy")), c.lazy) << c.pages;
        EXPECT_TRUE(document.text(0).contains(QStringLiteral("Invoice 2041 \u2014 Page 1"))) << c.pages;
    }
}

TEST(SampleDocs, TheSampleSignatureHasItsTwoStrokes)
{
    const auto strokes = SampleDocs::signatureStrokes();
    ASSERT_EQ(strokes.size(), 2);
    ASSERT_EQ(strokes[0].size(), 121);
    EXPECT_DOUBLE_EQ(strokes[0][0].x(), 24);
    EXPECT_NEAR(strokes[0][0].y(), 38.31, 0.01);
    EXPECT_NEAR(strokes[0][120].x(), 324 + 18 * std::sin(26.0), 1e-9);
    ASSERT_EQ(strokes[1].size(), 31);
    EXPECT_EQ(strokes[1][0], QPointF(40, 108));
    EXPECT_NEAR(strokes[1][30].x(), 330, 1e-9);
}

TEST(SampleDocs, DemoFilesAreWrittenAndRemovedOnce)
{
    const auto files = SampleDocs::makeDemoFiles();
    ASSERT_TRUE(files);
    const QString folder = QFileInfo(files->report.toLocalFile()).absolutePath();
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("Leafrin-demo-")));
    EXPECT_EQ(QFileInfo(folder).fileName().size(), 13 + 8);
    EXPECT_EQ(QFileInfo(files->invoice.toLocalFile()).fileName(), "Invoice 2041.pdf");
    EXPECT_EQ(Platform::PdfReader::open([&] {
                  QFile file(files->invoice.toLocalFile());
                  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
              }()).pageCount(),
              2);
    EXPECT_EQ(QImage(files->photo.toLocalFile()).size(), QSize(900, 600));
    EXPECT_GT(QFileInfo(files->report.toLocalFile()).size(), 100000);

    // Only the remembered folder goes, and only once.
    EXPECT_FALSE(SampleDocs::demoFolder());
    SampleDocs::setDemoFolder(folder);
    SampleDocs::removeDemoFiles();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(SampleDocs::demoFolder());
    QDir().mkpath(folder);
    SampleDocs::removeDemoFiles();
    EXPECT_TRUE(QFileInfo::exists(folder));
    QDir(folder).removeRecursively();
}
