/*
 * Draws the window, the embedded preview and the rule editors into PNG files without showing them,
 * then reads the size of each picture back from its file. A model is first brought into the wanted
 * state, through the fixture or SampleModel, and then handed to a view that Snapshot renders. The
 * look of the pictures isn't compared with anything; only writing and size are tested. Two plain
 * tests at the end cover the report of a failed write and the glyphs of the symbol table.
 */
#include "Relabo/Snapshot/RuleSheet.h"
#include "Relabo/Snapshot/SampleModel.h"
#include "Relabo/Snapshot/Snapshot.h"
#include "Relabo/Views/FileListView.h"
#include "Relabo/Views/FilesPanel.h"
#include "Relabo/Views/MainView.h"
#include "Relabo/Views/RuleCard.h"
#include "ModelFixture.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#ifndef KESP_RELABO_PICTURES
// Used when the build sets no folder, and relative to the working directory. It must be a string
// literal, as picture() joins it to "/" at compile time.
#define KESP_RELABO_PICTURES "pictures/relabo"
#endif

using namespace Relabo;

namespace {

// Pictures for a reviewer, under the build folder, read back to check them.
class PicturesTest : public RelaboTest::ModelTest {
protected:
    static QString picture(const QString& name) { return QStringLiteral(KESP_RELABO_PICTURES "/") + name; }

    // In points: the pictures are drawn at twice the density.
    static QSize sizeOf(const QString& file) { return QImageReader(file).size() / 2; }

    // A window's content, never shown on screen.
    static bool renderWindow(AppModel* model, const QString& name)
    {
        auto* view = new MainView(model, false, nullptr, ToolKit::FrostContext::snapshot());
        // The size is in points: 1080 by 680 becomes 2160 by 1360 pixels in the file, which sizeOf
        // halves again.
        return Snapshot::renderView(view, QSize(1080, 680), picture(name));
    }
};

} // namespace

TEST_F(PicturesTest, TheWindowEmptyAndWithFiles)
{
    auto empty = makeModel();
    // Asserted, so that a failed write can't go on to measure a picture left by an earlier run.
    ASSERT_TRUE(renderWindow(empty.get(), QStringLiteral("window-empty.png")));
    EXPECT_EQ(sizeOf(picture("window-empty.png")), QSize(1080, 680));

    auto model = makeModel();
    for (const char* name : {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "notes.txt", "2024-01-05 IMG_0003.jpg"})
        write(QLatin1String(name), QByteArray(64, 'x'));
    // The fifth file, 2024-01-05 IMG_0003.jpg, stays in the folder without being listed.
    model->addNow(urls({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "notes.txt"}));
    ReplaceRule replace;
    replace.find = QStringLiteral("IMG_000");
    replace.with = QStringLiteral("Trip ");
    ExtensionRule extension;
    extension.mode = ExtensionMode::upper;
    NumberRule number;
    number.placement = Placement::prefix;
    // The rules run in this order: IMG_0001.jpg becomes Trip 1.jpg, then 001-Trip 1.jpg, then
    // 001-Trip 1.JPG, the name that is written to the folder below.
    model->setRules({Rule::make(replace), Rule::make(number), Rule::make(extension)});
    model->setCollapsed({model->rules()[1].id});
    // One row lands on a name that is taken in the folder.
    write("001-Trip 1.JPG");
    // The clashing file arrived after the others were added, so the folder is looked at again
    // before problems are counted.
    model->recheckFolders();
    ASSERT_EQ(model->problemCount(), 1);
    model->setSelection({model->items()[1].id});
    ASSERT_TRUE(renderWindow(model.get(), QStringLiteral("window-files.png")));
    EXPECT_EQ(sizeOf(picture("window-files.png")), QSize(1080, 680));
}

TEST_F(PicturesTest, TheEmbeddedPreview)
{
    auto model = SampleModel::preview();
    auto* view = new MainView(model.get(), true, nullptr, ToolKit::FrostContext::snapshot());
    ASSERT_TRUE(Snapshot::renderView(view, QSize(950, 700), picture(QStringLiteral("embedded.png"))));
    EXPECT_EQ(sizeOf(picture("embedded.png")), QSize(950, 700));
}

TEST_F(PicturesTest, TheRuleSheetHasThreeColumnsOfEveryEditor)
{
    auto model = SampleModel::make(SampleModel::everyKindRules());
    auto* sheet = new RuleSheet(model.get());
    // Eight rules fill the columns as 3, 3 and 2, so a rule added to everyKindRules changes these
    // counts.
    EXPECT_EQ(sheet->column(0).size(), 3);
    EXPECT_EQ(sheet->column(1).size(), 3);
    EXPECT_EQ(sheet->column(2).size(), 2);
    ASSERT_TRUE(Snapshot::render(sheet, picture(QStringLiteral("rule-editors.png"))));
    const QSize size = sizeOf(picture("rule-editors.png"));
    // Three columns of 340 with four gaps of 16, two between them and one at either side: 1020 +
    // 64 = 1084 points.
    EXPECT_EQ(size.width(), 3 * 340 + 4 * 16);
    EXPECT_GT(size.height(), 400);

    // With one rule, the other two columns still take their width.
    auto one = SampleModel::make({SampleModel::sampleRules().first()});
    ASSERT_TRUE(Snapshot::render(new RuleSheet(one.get()), picture(QStringLiteral("rule-sheet-one.png"))));
    EXPECT_EQ(sizeOf(picture("rule-sheet-one.png")).width(), 3 * 340 + 4 * 16);
}

TEST(Snapshot, SaysWhatItWroteAndWhatItCouldNot)
{
    // Fractions are cut off, not rounded: 1020.9 reads 1020.
    EXPECT_EQ(Snapshot::sizeText(1020.9, 700.2), QStringLiteral("1020 × 700 pt"));
    QWidget view;
    view.resize(20, 10);
    testing::internal::CaptureStdout();
    // No folder can be made under /proc, so the write fails whatever rights the test runs with.
    const bool written = Snapshot::writePNG(view, QStringLiteral("/proc/no-such-place/picture.png"), "20 × 10 pt");
    // The capture ends before the first expectation, or the text of a failing one would be
    // swallowed with it.
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(written);
    EXPECT_EQ(said, "Failed to write /proc/no-such-place/picture.png\n");
}

TEST(Symbols, EverySymbolTheRenamerDrawsHasAGlyph)
{
    const Platform::SymbolTable& table = Platform::SymbolTable::shared();
    for (const char* name : {"arrow.left.arrow.right", "curlybraces", "list.bullet.indent",
                             "square.and.arrow.down.on.square", "exclamationmark.octagon.fill", "arrow.up",
                             "arrow.down", "scissors", "textformat", "calendar", "number", "doc", "list.bullet"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(table.contains(QLatin1String(name)));
        QImage image(32, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, which could be counted as ink.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        table.draw(painter, QLatin1String(name), QRectF(0, 0, 32, 32), 24, Qt::black);
        // Ended before the pixels are read, so that the drawing has reached the image.
        painter.end();
        // Counts pixels that are more than half opaque. A symbol that is in the table but draws
        // nothing, or only a faint edge, fails: over 20 of the 1024 pixels must be covered.
        int inked = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(inked, 20);
    }
}
