#include "Platform/Text/BarcodeReader.h"
#include "Platform/Text/BarcodeWriter.h"

#include "QtPrinting.h"

#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

using Platform::Barcode;
using Platform::BarcodeKind;
using Platform::BarcodeReader;
using Platform::BarcodeWriter;

namespace {

struct RoundTrip {
    const char* name;
    BarcodeKind kind;
    const char* content;
};

void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }

// A code drawn on a white page with room around it, as in a screenshot.
QImage onPage(const QImage& code, int border = 40)
{
    QImage page(code.width() + 2 * border, code.height() + 2 * border, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(border, border, code);
    painter.end();
    return page;
}

QList<Barcode> readAll(const QImage& picture)
{
    QString error;
    const auto codes = BarcodeReader::read(picture, &error);
    EXPECT_TRUE(codes.has_value()) << error.toStdString();
    return codes.value_or(QList<Barcode>());
}

class BarcodeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(BarcodeRoundTrip, writtenCodeReadsBackAsWritten)
{
    const RoundTrip trip = GetParam();
    const QImage code = BarcodeWriter::write(trip.kind, QString::fromUtf8(trip.content), 240);
    ASSERT_FALSE(code.isNull());
    const QList<Barcode> found = readAll(onPage(code));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].kind, trip.kind);
    EXPECT_EQ(found[0].text, QString::fromUtf8(trip.content));
    EXPECT_EQ(found[0].bytes, QByteArray(trip.content));
    EXPECT_EQ(found[0].position.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BarcodeRoundTrip,
                         ::testing::Values(RoundTrip{"qr", BarcodeKind::qr, "https://example.org/ticket?id=42"},
                                           RoundTrip{"dataMatrix", BarcodeKind::dataMatrix, "Lot 7 / 2031"},
                                           RoundTrip{"aztec", BarcodeKind::aztec, "Boarding pass"},
                                           RoundTrip{"pdf417", BarcodeKind::pdf417, "Parcel 99"},
                                           RoundTrip{"code128", BarcodeKind::code128, "ABC-12345"},
                                           RoundTrip{"code39", BarcodeKind::code39, "PART 42"},
                                           RoundTrip{"ean13", BarcodeKind::ean13, "4006381333931"},
                                           RoundTrip{"ean8", BarcodeKind::ean8, "96385074"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BarcodeReaderTest, pictureWithoutCodesGivesAnEmptyList)
{
    QImage blank(200, 120, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(readAll(blank).isEmpty());
    EXPECT_TRUE(readAll(QImage()).isEmpty());
}

TEST(BarcodeReaderTest, turnedCodeIsFound)
{
    const QImage code = BarcodeWriter::write(BarcodeKind::qr, QStringLiteral("turned"), 200);
    const QImage turned = onPage(code).transformed(QTransform().rotate(90));
    const QList<Barcode> found = readAll(turned);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, QStringLiteral("turned"));
}

TEST(BarcodeReaderTest, codeOnAClearBackgroundIsReadAsOnWhite)
{
    const QImage code = BarcodeWriter::write(BarcodeKind::qr, QStringLiteral("clear"), 200);
    // Black modules on a transparent page: read by their colour alone the
    // page would be black too.
    QImage clear(code.width() + 60, code.height() + 60, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int y = 0; y < code.height(); ++y)
        for (int x = 0; x < code.width(); ++x)
            if (qGray(code.pixel(x, y)) < 128)
                clear.setPixel(x + 30, y + 30, qRgba(0, 0, 0, 255));
    const QList<Barcode> found = readAll(clear);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, QStringLiteral("clear"));
}

TEST(BarcodeReaderTest, twoCodesInOnePictureAreBothListed)
{
    const QImage a = BarcodeWriter::write(BarcodeKind::qr, QStringLiteral("left"), 160);
    const QImage b = BarcodeWriter::write(BarcodeKind::dataMatrix, QStringLiteral("right"), 160);
    QImage page(a.width() + b.width() + 120, qMax(a.height(), b.height()) + 80, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(40, 40, a);
    painter.drawImage(a.width() + 80, 40, b);
    painter.end();
    QStringList texts;
    for (const Barcode& code : readAll(page))
        texts.append(code.text);
    texts.sort();
    EXPECT_EQ(texts, QStringList({QStringLiteral("left"), QStringLiteral("right")}));
}

TEST(BarcodeWriterTest, contentTheKindCannotHoldGivesNoPicture)
{
    EXPECT_TRUE(BarcodeWriter::write(BarcodeKind::ean13, QStringLiteral("not digits"), 200).isNull());
    EXPECT_TRUE(BarcodeWriter::write(BarcodeKind::qr, QString(), 200).isNull());
    EXPECT_TRUE(BarcodeWriter::write(BarcodeKind::qr, QStringLiteral("x"), 0).isNull());
}

} // namespace
