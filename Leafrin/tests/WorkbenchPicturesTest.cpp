/*
 * Draws the main window in a series of states, and the signature pad, into picture files, then
 * checks that they were written and, for the window, their size. One model is carried through the
 * whole series, so files, merge items and signatures added for one picture are still there for
 * later ones and the order of the steps matters. Thumbnails are put into a shared cache before
 * each drawing, because a still picture cannot fill them in later. A separate test checks what the
 * drawing function returns and prints when it succeeds and when it fails.
 */
#include "WorkbenchSupport.h"

#include "Leafrin/Snapshot/Snapshot.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/SignaturePad.h"
#include "Leafrin/Views/ThumbnailCache.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#ifndef KESP_LEAFRIN_PICTURES
// This is used unless the build sets a folder, and is relative to the folder the test runs in.
#define KESP_LEAFRIN_PICTURES "pictures/leafrin"
#endif

using Leafrin::Tool;

// Pictures of the window's states for a reviewer, under the build folder,
// read back to check them.
class WorkbenchPictures : public WorkbenchTest {
protected:
    // The cache is shared by the whole series, so a page drawn for one pane is ready for the next.
    Leafrin::ThumbnailCache cache;

    static QString pictureFile(const QString& name) { return QStringLiteral(KESP_LEAFRIN_PICTURES "/") + name; }

    bool render(Leafrin::AppModel* model, const QString& name, bool presetDrop = false, bool embedded = false)
    {
        // Every page of the open file is warmed first, so that no cell is drawn while still
        // waiting for its thumbnail. Without an open file there is nothing to warm.
        if (const auto& file = model->file())
            for (int index = 0; index < file->document.pageCount(); ++index)
                cache.warm(file->id, file->data, file->password, index, 360);
        Leafrin::ViewContext context;
        context.stillPicture = true;
        context.frost = ToolKit::FrostContext::snapshot();
        context.thumbnails = &cache;
        auto* view = new Leafrin::MainView(model, presetDrop, embedded, context);
        const QSize size = embedded ? QSize(950, 700) : QSize(1040, 700);
        // The file is read back only if writing it succeeded. A window of 1040 × 700 has to give
        // 2080 × 1400 pixels, the embedded one 1900 × 1400.
        return Leafrin::Snapshot::renderView(view, size, pictureFile(name)) &&
               QImageReader(pictureFile(name)).size() == size * 2;  // drawn at twice the density
    }
};

TEST_F(WorkbenchPictures, EveryPaneAndTheDropState)
{
    const auto model = makeModel();
    model->setTool(Tool::organise);
    EXPECT_TRUE(render(model.get(), "drop.png", true));

    model->setTool(Tool::merge);
    model->addToMerge({pdf("Report.pdf", 3), picture("Photo.png", QSize(800, 500)), pdf("Invoice.pdf", 1)});
    EXPECT_TRUE(render(model.get(), "merge.png"));

    model->setTool(Tool::split);
    model->receive({save("Annual Report.pdf", Leafrin::SampleDocuments::photoPdf(12, QSize(300, 200), 80))});
    model->setRangeText("1-3, 7, 10-12");
    model->setSplitMode(Leafrin::SplitMode::perRange);
    EXPECT_TRUE(render(model.get(), "split.png"));

    model->setTool(Tool::organise);
    Leafrin::PagePlan plan = model->plan();
    plan.rotate({plan.pageSlots[1].id}, 90);
    plan.move(plan.pageSlots[4].id, plan.pageSlots[0].id);
    model->setPlan(plan);
    // The selection is taken from the local plan after the move, so it goes by the new order of
    // the pages.
    model->setOrganiseSelection({plan.pageSlots[0].id});
    EXPECT_TRUE(render(model.get(), "organise.png"));

    model->setTool(Tool::compress);
    // The result is made by hand, so no compression runs. It names the open file and the current
    // preset, or the model would drop it. The bytes are filler with 38 percent of the file's
    // length, so a file of 1000 bytes would show as 380.
    model->finishCompress(model->file()->id, model->preset(),
                          Leafrin::CompressOutcome{QByteArray(model->file()->data.size() * 38 / 100, 'x'),
                                                   model->file()->data.size(), true});
    // The path only has to look right in the picture; no file is saved there.
    model->setNotice(Leafrin::Notice::saved("Saved \u201CAnnual Report - compressed.pdf\u201D",
                                            QUrl::fromLocalFile("/home/you/Annual Report - compressed.pdf")));
    EXPECT_TRUE(render(model.get(), "compress.png"));

    model->setTool(Tool::merge);
    // The merge list filled for the second picture is still in the model and is shown again here.
    EXPECT_TRUE(render(model.get(), "embedded.png", false, true));

    model->clearNotice();
    model->setTool(Tool::sign);
    for (const auto& strokes : {Leafrin::SignatureStore::signatureFromStrokes(
                                    {{{10, 40}, {30, 10}, {50, 45}, {70, 12}, {95, 40}}, {{20, 50}, {110, 48}}},
                                    Leafrin::InkColor::blue, 3),
                                Leafrin::SignatureStore::signatureFromStrokes(
                                    {{{5, 30}, {25, 5}, {45, 35}, {70, 8}}}, Leafrin::InkColor::black, 3)})
        model->addSignature(*strokes);
    model->placeSignature({0.3, 0.75});
    // With the first placement still selected, the next call would only deselect it and place
    // nothing.
    model->setSelectedPlacement(std::nullopt);
    model->placeSignature({0.7, 0.85});
    for (int index = 0; index < 1; ++index)
        cache.warm(model->file()->id, model->file()->data, model->file()->password, index, 1500);
    EXPECT_TRUE(render(model.get(), "sign.png"));

    auto* pad = new Leafrin::SignaturePad(Leafrin::InkColor::blue);
    pad->addStroke({{60, 150}, {100, 60}, {140, 160}, {190, 70}, {240, 150}, {300, 90}});
    pad->addStroke({{80, 175}, {420, 170}});
    EXPECT_TRUE(Leafrin::Snapshot::renderView(pad, pad->sizeHint(), pictureFile("signature-pad.png")));
}

TEST(SnapshotWrites, EachPictureSaysWhetherItWasWritten)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    // A plain file stands where the bad path needs a folder, so that folder cannot be created,
    // whatever rights the test runs with.
    QFile blocker(own.filePath(QStringLiteral("not a folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        QString path;
        bool written;
        QString line;
    };
    // Neither folder on this path exists yet, so a successful write also shows that they are
    // created on the way.
    const QString good = own.filePath(QStringLiteral("deeper/still/view.png"));
    const QString bad = blocker.fileName() + QStringLiteral("/view.png");
    for (const Case& c : {Case{good, true, QStringLiteral("Wrote ") + good},
                          Case{bad, false, QStringLiteral("Failed to write ") + bad}}) {
        auto* view = new QWidget;
        // Only the drawing call runs while output is captured, so the text compared below is
        // exactly what it printed.
        testing::internal::CaptureStdout();
        const bool written = Leafrin::Snapshot::renderView(view, QSize(120, 80), c.path);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(printed, c.line + QLatin1Char('\n'));
        // A reader that finds no picture reports the invalid size of -1 by -1, which shows that
        // the failed case left nothing readable behind.
        EXPECT_EQ(QImageReader(c.path).size(), c.written ? QSize(240, 160) : QSize(-1, -1));  // twice the density
    }
}
