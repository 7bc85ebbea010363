#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/Model/Sheet.h"
#include "Inkwen/Picture/Bitmap.h"
#include "Inkwen/SelfTest/RenderProbes.h"
#include "Inkwen/tests/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#ifndef KESP_INKWEN_PICTURES
#define KESP_INKWEN_PICTURES "pictures/inkwen"
#endif

using namespace Inkwen;
using InkwenTest::mark;

namespace {

Sheet sheetOn(const Picture& picture, QList<Mark> marks)
{
    Sheet sheet;
    sheet.picture = picture;
    for (Mark& m : marks)
        sheet.add(m);
    return sheet;
}

std::array<std::uint8_t, 4> at(const QImage& image, int x, int y) { return Bitmap::from(image)->pixel(x, y); }

// How many pixels differ from the background colour.
int inked(const QImage& image, QColor background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) != background;
    return count;
}

QImage drawOne(const Mark& m, int width = 100, int height = 100, int number = 0)
{
    const Picture picture = InkwenTest::picture(width, height, 1, Qt::white);
    PatchCache patches;
    QImage image = picture.image.copy();
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QPainter painter(&image);
    m.draw(painter, number, picture, patches, 1, DrawTarget::exported);
    return image;
}

} // namespace

TEST(TextLayoutTest, LinesAndSizes)
{
    const TextLayout empty(QString(), 21);
    EXPECT_EQ(empty.lines(), QStringList{QString()});
    EXPECT_EQ(empty.size().width(), 11);
    EXPECT_EQ(empty.size().height(), empty.lineHeight());
    struct Case {
        QString text;
        int lines;
    };
    for (const Case& c : {Case{QStringLiteral("a\r\nb"), 2}, Case{QStringLiteral("a\n\nb"), 3}, Case{QStringLiteral("a\n"), 2},
                          Case{QStringLiteral("a\u2028b\u2029c"), 3}, Case{QStringLiteral("a\vb\fc\rd\u0085e"), 5},
                          Case{QStringLiteral("\r\n\r\n"), 3}}) {
        EXPECT_EQ(TextLayout::splitLines(c.text).size(), c.lines) << c.text.toStdString();
        EXPECT_EQ(TextLayout(c.text, 20).size().height(), c.lines * TextLayout(c.text, 20).lineHeight());
    }
    EXPECT_EQ(TextLayout::splitLines(QStringLiteral("x\n\ny")), (QStringList{QStringLiteral("x"), QString(), QStringLiteral("y")}));
    const TextLayout words(QStringLiteral("Hello there"), 20.5);
    EXPECT_EQ(words.lineHeight(), std::ceil(words.lineHeight()));
    EXPECT_GT(words.size().width(), 60);
    EXPECT_GT(TextLayout(QStringLiteral("Hello there"), 41).size().width(), 1.8 * words.size().width())
        << "fractional sizes scale the words";
}

TEST(DrawingTest, StepDigitsShrinkWithTheirCount)
{
    // The digits' height follows 1.2, 0.95 and 0.7 × the radius.
    struct Case {
        int number;
        double k;
    };
    for (const Case& c : {Case{7, 1.2}, Case{12, 0.95}, Case{100, 0.7}}) {
        Mark step = mark(MarkKind::step, {{50, 50}}, {}, 40);
        step.style.color = MarkColor::black;
        const QImage image = drawOne(step, 100, 100, c.number);
        // White digits on the black disc: the tallest run of white inside the disc.
        int top = 100, bottom = -1;
        for (int y = 15; y < 85; ++y)
            for (int x = 20; x < 80; ++x)
                if (QLineF(QPointF(x + 0.5, y + 0.5), QPointF(50, 50)).length() < 30 && qGray(image.pixel(x, y)) > 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const QFontMetricsF metrics(TextLayout::font(40 * c.k, QFont::Bold), &image);
        EXPECT_NEAR(bottom - top + 1, metrics.capHeight(), 2.5) << c.number;
        EXPECT_NEAR((top + bottom + 1) / 2.0, 50, 1.5) << "centred on its cap height";
    }
}

TEST(DrawingTest, SmallStepsShowEveryDigit)
{
    // A row of twelve small discs: each number shows light ink in its disc,
    // and 11 shows more of it than 1 (both of its digits are whole).
    Sheet sheet = sheetOn(InkwenTest::picture(400, 300, 1, QColor(128, 136, 144)), {});
    for (int i = 0; i < 12; ++i) {
        Mark step = mark(MarkKind::step, {{30.0 * i + 30, 100}}, {}, 13);
        step.style.color = MarkColor::blue;
        sheet.add(step);
    }
    PatchCache patches;
    const auto bitmap = Bitmap::from(sheet.render(patches));
    ASSERT_TRUE(bitmap);
    QList<int> ink;
    for (int i = 0; i < 12; ++i)
        ink.append(Inkwen::SelfTest::digitInk(i, *bitmap));
    for (int i = 0; i < 12; ++i)
        EXPECT_GE(ink[i], 13) << "number " << i + 1;
    EXPECT_LT(ink[0], ink[10]) << "11 against 1";
    EXPECT_NE(ink[0], ink[7]) << "8 against 1";
}

TEST(DrawingTest, KindsPaintWhatTheySay)
{
    const QColor white(Qt::white);
    Mark dot = mark(MarkKind::pen, {{50, 50}});
    dot.style.thickness = Thickness::thick;
    const QImage dotImage = drawOne(dot);
    EXPECT_NE(dotImage.pixelColor(50, 50), white);
    int across = 0;
    for (int x = 0; x < 100; ++x)
        across += qGray(dotImage.pixel(x, 50)) < 128;
    EXPECT_NEAR(across, 7, 1) << "a dot as wide as the line";

    Mark filled = mark(MarkKind::rectangle, {{20, 20}, {80, 80}});
    filled.style.filled = true;
    const QImage filledImage = drawOne(filled);
    EXPECT_EQ(inked(filledImage, white), 60 * 60) << "filled, with no outline";
    const QImage outline = drawOne(mark(MarkKind::rectangle, {{20, 20}, {80, 80}}));
    EXPECT_EQ(outline.pixelColor(50, 50), white);
    EXPECT_NE(outline.pixelColor(20, 50), white);
    EXPECT_EQ(outline.pixelColor(23, 50), white) << "the frame is centred on the edge, 4 wide";

    Mark over = mark(MarkKind::highlighter, {{10, 30}, {90, 30}});
    const QImage once = drawOne(over);
    const Picture picture = InkwenTest::picture(100, 100, 1, Qt::white);
    PatchCache patches;
    QImage twice = picture.image.copy();
    {
        QPainter painter(&twice);
        over.draw(painter, 0, picture, patches, 1, DrawTarget::exported);
        mark(MarkKind::highlighter, {{50, 0}, {50, 90}}).draw(painter, 0, picture, patches, 1, DrawTarget::exported);
    }
    EXPECT_LT(qGray(twice.pixel(50, 30)), qGray(twice.pixel(20, 30))) << "darker where it overlaps itself";
    EXPECT_EQ(once.pixelColor(5, 30), white) << "flat ends";
}

TEST(DrawingTest, HiddenRegions)
{
    QImage image(100, 100, Picture::format);
    image.fill(QColor(0, 200, 0));
    const Picture picture{Picture::nextID(), image, 1, true};
    PatchCache patches;
    QImage canvas = image.copy();
    QPainter painter(&canvas);
    mark(MarkKind::pixelate, {{40, 40}, {40.6, 40.6}}).draw(painter, 0, picture, patches, 1, DrawTarget::exported);
    painter.end();
    EXPECT_EQ(patches.count(), 1u);
    (void)canvas;

    // A see-through picture: exported, the patch replaces what was beneath;
    // on screen it is laid over it and punches no hole.
    QImage clear(40, 40, Picture::format);
    clear.fill(Qt::transparent);
    const Picture glass{Picture::nextID(), clear, 1, false};
    const Mark hide = mark(MarkKind::blur, {{0, 0}, {40, 40}});
    for (DrawTarget target : {DrawTarget::exported, DrawTarget::screen}) {
        QImage screen(40, 40, Picture::format);
        screen.fill(Qt::white);
        QPainter p(&screen);
        hide.draw(p, 0, glass, patches, 1, target);
        p.end();
        EXPECT_EQ(qAlpha(screen.pixel(20, 20)), target == DrawTarget::exported ? 0 : 255);
    }
}

TEST(DrawingTest, SheetsRender)
{
    const Picture empty{Picture::nextID(), QImage(), 1, true};
    PatchCache patches;
    EXPECT_TRUE(sheetOn(empty, {}).render(patches).isNull());

    const Picture picture = InkwenTest::picture(50, 40, 1, QColor(0, 0, 255));
    Mark big = mark(MarkKind::rectangle, {{-30, -30}, {30, 30}});
    big.style.filled = true;
    const QImage rendered = sheetOn(picture, {big}).render(patches);
    ASSERT_EQ(rendered.size(), QSize(50, 40));
    EXPECT_EQ(at(rendered, 0, 0), (std::array<std::uint8_t, 4>{255, 59, 48, 255}));
    EXPECT_EQ(at(rendered, 40, 35), (std::array<std::uint8_t, 4>{0, 0, 255, 255})) << "cut at the picture's edge";
}

TEST(DrawingTest, ASheetRendersTheSameOnAWorkerThread)
{
    const Picture picture = InkwenTest::picture(160, 120, 1, QColor(230, 230, 230));
    Mark text = mark(MarkKind::text, {{10, 10}}, QStringLiteral("Worker\nthread"), 18);
    text.style.backing = true;
    const Sheet sheet = sheetOn(picture, {text, mark(MarkKind::step, {{120, 80}}, {}, 20),
                                          mark(MarkKind::blur, {{80, 10}, {150, 60}})});
    PatchCache patches;
    const QImage here = sheet.render(patches);
    PatchCache fresh;
    const QImage there = QtConcurrent::run([&] { return sheet.render(fresh); }).result();
    EXPECT_EQ(Bitmap::from(here)->bytes, Bitmap::from(there)->bytes);
    EXPECT_GT(inked(here, QColor(230, 230, 230)), 500);
}

TEST(DrawingTest, WritesThePicturesOfEveryKind)
{
    const QString folder = QStringLiteral(KESP_INKWEN_PICTURES);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (double unit : {1.0, 2.0}) {
        const int w = int(480 * unit), h = int(300 * unit);
        QImage image(w, h, Picture::format);
        image.fill(QColor(246, 246, 248));
        {
            QPainter p(&image);
            p.setFont(TextLayout::font(14 * unit, QFont::Normal, image.logicalDpiY()));
            p.setPen(Qt::black);
            for (int row = 0; row < 6; ++row)
                p.drawText(QPointF(300 * unit, (198 + row * 15) * unit), QStringLiteral("secret %1 4111-1111").arg(row));
        }
        const Picture picture{Picture::nextID(), image, unit, true};
        const auto u = [unit](double x, double y) { return QPointF(x * unit, y * unit); };
        const auto styled = [](Mark m, MarkColor color, bool filled = false, bool backing = false) {
            m.style.color = color;
            m.style.filled = filled;
            m.style.backing = backing;
            return m;
        };
        QList<Mark> marks{
            styled(mark(MarkKind::arrow, {u(20, 20), u(140, 80)}), MarkColor::red),
            styled(mark(MarkKind::line, {u(20, 100), u(140, 100)}), MarkColor::blue),
            styled(mark(MarkKind::rectangle, {u(160, 20), u(240, 80)}), MarkColor::green),
            styled(mark(MarkKind::rectangle, {u(250, 20), u(290, 60)}), MarkColor::purple, true),
            styled(mark(MarkKind::ellipse, {u(160, 90), u(240, 140)}), MarkColor::orange),
            styled(mark(MarkKind::highlighter, {u(20, 130), u(140, 130)}), MarkColor::yellow),
            styled(mark(MarkKind::pen, {u(20, 160), u(50, 180), u(80, 150), u(110, 185), u(140, 160)}), MarkColor::black),
            styled(mark(MarkKind::text, {u(160, 160)}, QStringLiteral("Plain text"), 20 * unit), MarkColor::red),
            styled(mark(MarkKind::text, {u(160, 200)}, QStringLiteral("On a plate\ntwo lines"), 14 * unit), MarkColor::white,
                   false, true),
            styled(mark(MarkKind::blur, {u(300, 180), u(470, 225)}), MarkColor::red),
            styled(mark(MarkKind::pixelate, {u(300, 225), u(470, 290)}), MarkColor::red),
        };
        for (int i = 0; i < 4; ++i)
            marks.append(styled(mark(MarkKind::step, {u(320 + i * 40, 40)}, {}, 15 * unit), MarkColors::all()[i * 2]));
        const Sheet sheet = sheetOn(picture, marks);
        PatchCache patches;
        const QImage rendered = sheet.render(patches);
        ASSERT_FALSE(rendered.isNull());
        const QString name = unit == 1 ? QStringLiteral("all-kinds@1x") : QStringLiteral("all-kinds@2x");
        for (ExportFormat format : unit == 1 ? QList<ExportFormat>{ExportFormat::png}
                                             : QList<ExportFormat>{ExportFormat::png, ExportFormat::jpeg}) {
            const auto bytes = Exporter::data(rendered, format, unit);
            ASSERT_TRUE(bytes);
            QFile file(folder + u'/' + name + u'.' + ExportFormats::fileExtension(format));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(*bytes), bytes->size());
        }
        // The hidden text is gone: no near-black pixel is left in the blurred band.
        int dark = 0;
        for (int y = int(185 * unit); y < int(222 * unit); ++y)
            for (int x = int(302 * unit); x < int(468 * unit); ++x)
                dark += qGray(rendered.pixel(x, y)) < 60;
        EXPECT_EQ(dark, 0);
    }
}
