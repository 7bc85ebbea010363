/*
 * Takes the compress and sign tools from an opened file to the saved copy, and then the tool
 * object that owns the model through starting and stopping. Compression finishes later, so its
 * tests start it, let it settle and check that a result is kept only if file and preset are still
 * the ones it was made for. The signing tests add signatures, place them as fractions of a page,
 * and finally draw the saved PDF to look for ink. Answers to save and picture questions are queued
 * before the call that asks them. The last test works without the fixture, on the tool's own
 * settings and default signature folder.
 */
#include "WorkbenchSupport.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Pictures/VipsBridge.h"
#include "Leafrin/Window/AppDelegate.h"

#include <QDir>
#include <QPainter>

using Leafrin::AppModel;
using Leafrin::CompressPreset;
using Leafrin::CompressState;
using Leafrin::Tool;

namespace {

// The strong red can be told from black text and white paper when the signed pages are looked at
// pixel by pixel.
QImage inkSquare(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(200, 0, 0));
    return image;
}

} // namespace

class WorkbenchCompress : public WorkbenchTest {
protected:
    // The base class is built before this initialiser runs, so the settings and questions it holds
    // are there for the model. Tests in this group reach that same questions object and do not
    // replace it.
    std::unique_ptr<AppModel> model = makeModel();

    void openPhotos(const QString& name)
    {
        model->setTool(Tool::compress);
        model->receive({save(name, Leafrin::SampleDocuments::photoPdf(2, QSize(900, 600), 95))});
        // A failed check here ends only this helper, not the test that called it.
        ASSERT_TRUE(model->file().has_value());
    }
};

TEST_F(WorkbenchCompress, AResultArrivesForTheFileAndPresetItWasMadeFor)
{
    openPhotos("photos.pdf");
    model->startCompress();
    // The state changes before startCompress returns, while the outcome is there only after the
    // test has let the work settle.
    EXPECT_EQ(model->compressState().kind, CompressState::Kind::working);
    settle();
    ASSERT_EQ(model->compressState().kind, CompressState::Kind::done);
    EXPECT_TRUE(model->compressState().outcome->shrunk);
}

TEST_F(WorkbenchCompress, LateResultsAreDropped)
{
    openPhotos("photos.pdf");
    model->startCompress();
    // Changing the preset puts the state back to idle at once. The run already started still ends
    // during settle, and its result must not turn the state to done, since it was made for the old
    // preset.
    model->setPreset(CompressPreset::screen);
    EXPECT_EQ(model->compressState().kind, CompressState::Kind::idle);
    settle();
    EXPECT_EQ(model->compressState().kind, CompressState::Kind::idle);

    // The same again with the file changed under a running job in place of the preset.
    model->startCompress();
    openPhotos("other.pdf");
    settle();
    EXPECT_EQ(model->compressState().kind, CompressState::Kind::idle);

    // A result for a file that is no longer open is dropped as well.
    model->finishCompress(QUuid::createUuid(), model->preset(), Leafrin::CompressOutcome{});
    EXPECT_EQ(model->compressState().kind, CompressState::Kind::idle);
    // No outcome for the right file and preset means failure and is shown as such. It also proves
    // that the call before was ignored for its unknown id, not because the model takes no results
    // in this state.
    model->finishCompress(model->file()->id, model->preset(), std::nullopt);
    EXPECT_EQ(model->compressState().kind, CompressState::Kind::failed);
}

TEST_F(WorkbenchCompress, ALockedPdfCompressesWithItsPasswordAndStaysLocked)
{
    // One answer is enough for the whole test: opening uses it up, and compressing has to work
    // with the password kept with the file.
    questions->passwords.enqueue(QStringLiteral("pw"));
    model->setTool(Tool::compress);
    model->receive({save("Locked.pdf", Leafrin::SampleDocuments::locked(
                                           Leafrin::SampleDocuments::photoPdf(1, QSize(900, 600), 95), "pw", "own"))});
    ASSERT_TRUE(model->file().has_value());
    model->startCompress();
    settle();
    ASSERT_EQ(model->compressState().kind, CompressState::Kind::done);
    const QUrl target = QUrl::fromLocalFile(dir().filePath("small.pdf"));
    // Saving asks for the target within the call, so the answer is queued first.
    questions->saveAnswers.enqueue(target);
    model->saveCompressed();
    EXPECT_EQ(questions->savePanels.last().name, "Locked - compressed.pdf");
    // The copy is opened without a password and has to report that it is locked.
    EXPECT_EQ(Platform::PdfReader::open(read(target)).state(), Platform::PdfOpenState::locked);
}

TEST_F(WorkbenchCompress, AnUnshrunkOutcomeSavesAnExactCopy)
{
    // Written by hand and as lean as a PDF gets: no rewrite can beat it.
    const QUrl text = save("Text.pdf", QByteArrayLiteral("%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                                         "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                                         "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 9 9]>>endobj\n"
                                                         "trailer<</Root 1 0 R>>\n%%EOF\n"));
    model->setTool(Tool::compress);
    model->receive({text});
    model->saveCompressed();  // nothing computed yet: nothing asked
    EXPECT_TRUE(questions->savePanels.isEmpty());
    model->startCompress();
    settle();
    ASSERT_EQ(model->compressState().kind, CompressState::Kind::done);
    // The run counts as done even though it gained nothing; the outcome only says that the file
    // did not shrink.
    EXPECT_FALSE(model->compressState().outcome->shrunk);
    const QUrl target = QUrl::fromLocalFile(dir().filePath("copy.pdf"));
    questions->saveAnswers.enqueue(target);
    model->saveCompressed();
    // Comparing the bytes shows that the original was saved, not a rewritten file of about the
    // same size.
    EXPECT_EQ(read(target), read(text));
}

class WorkbenchSign : public WorkbenchTest {};

TEST_F(WorkbenchSign, PlacementsKeepTheSignaturesShapeOnThePage)
{
    struct Case {
        const char* name;
        QPointF at;
        QSizeF page;
        QSize image;
        QRectF want;
    };
    const QSizeF a4(595, 842), turned(842, 595);
    // The corner row is pushed back inside, to 1 - 0.3 = 0.7 and 1 - 0.0707 = 0.9293. The tall one
    // would need 1.7 pages of height at full width, so its height stops at 0.9 and the width
    // follows: 0.9 × 842 / 8 / 595 = 0.1592. An image without height is treated as one pixel high,
    // so 178.5 / 10 / 842 gives 0.0212.
    const QList<Case> cases{
        {"centre", {0.5, 0.5}, a4, {600, 200}, {0.35, 0.4647, 0.3, 0.0707}},
        {"corner", {0.98, 0.99}, a4, {600, 200}, {0.7, 0.9293, 0.3, 0.0707}},
        {"tall", {0.5, 0.5}, a4, {50, 400}, {0.4204, 0.05, 0.1592, 0.9}},
        {"turned page", {0.5, 0.5}, turned, {600, 200}, {0.35, 0.42925, 0.3, 0.1415}},
        {"no height", {0.0, 0.0}, a4, {10, 0}, {0, 0, 0.3, 0.0212}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF rect = AppModel::placementRect(c.at, c.page, c.image);
        EXPECT_NEAR(rect.x(), c.want.x(), 0.0001);
        EXPECT_NEAR(rect.y(), c.want.y(), 0.0001);
        EXPECT_NEAR(rect.width(), c.want.width(), 0.0001);
        EXPECT_NEAR(rect.height(), c.want.height(), 0.0001);
    }
}

TEST_F(WorkbenchSign, ClickingPlacesDeselectsAndPagesTurnWithinTheDocument)
{
    const auto model = makeModel();
    model->setTool(Tool::sign);
    model->receive({pdf("Doc.pdf", 3)});
    model->placeSignature(QPointF(0.5, 0.5));  // no signature yet
    EXPECT_TRUE(model->placements().isEmpty());

    model->addSignature(inkSquare(QSize(600, 200)));
    model->placeSignature(QPointF(0.5, 0.5));
    ASSERT_EQ(model->placements().size(), 1);
    // A new placement is selected right away, which is why the next click only deselects.
    EXPECT_EQ(model->selectedPlacement(), model->placements()[0].id);
    EXPECT_NEAR(model->placements()[0].rect.y(), 0.4647, 0.0001);

    model->placeSignature(QPointF(0.2, 0.2));  // only deselects
    EXPECT_EQ(model->placements().size(), 1);
    EXPECT_FALSE(model->selectedPlacement().has_value());
    // The very same click places a signature now that nothing is selected.
    model->placeSignature(QPointF(0.2, 0.2));
    EXPECT_EQ(model->placements().size(), 2);

    const QUuid moved = model->placements()[0].id;
    model->moveSignature(moved, QRectF(0.1, 0.1, 0.2, 0.05));
    EXPECT_EQ(model->placements()[0].rect, QRectF(0.1, 0.1, 0.2, 0.05));
    model->deletePlacement(model->placements()[1].id);
    EXPECT_EQ(model->placements().size(), 1);
    EXPECT_FALSE(model->selectedPlacement().has_value());

    // The steps build on one another in a document of three pages: 0 + 5 stops at 2, 2 - 1 is 1, 1
    // - 7 stops at 0, and 0 + 1 is 1.
    for (const auto& [step, want] : QList<std::pair<int, int>>{{5, 2}, {-1, 1}, {-7, 0}, {1, 1}}) {
        // The placement is selected again in each round, so that its loss can only come from
        // turning the page.
        model->setSelectedPlacement(moved);
        model->turnSignPage(step);
        EXPECT_EQ(model->signPage(), want);
        EXPECT_FALSE(model->selectedPlacement().has_value());
    }
}

TEST_F(WorkbenchSign, DeletingSignaturesMovesTheChoice)
{
    const auto model = makeModel();
    model->addSignature(inkSquare(QSize(10, 10)));
    model->addSignature(inkSquare(QSize(20, 10)));
    model->addSignature(inkSquare(QSize(30, 10)));
    ASSERT_EQ(model->signatures().size(), 3);
    // The signature added last is the current one; the widths tell the three apart.
    EXPECT_EQ(model->currentSignature()->image.width(), 30);

    model->deleteSignature(*model->currentSignature());
    EXPECT_EQ(model->signatures().size(), 2);
    EXPECT_EQ(model->selectedSignature(), model->signatures().first().id);
    EXPECT_EQ(defaults->values.value(AppModel::signatureKey).toString(), model->signatures().first().id);
    // A second store reads the folder afresh, so this shows that the picture is gone from disk and
    // not just from the model's list.
    EXPECT_EQ(Leafrin::SignatureStore(signatureFolder()).load().size(), 2);

    model->deleteSignature(model->signatures()[1]);  // not the chosen one
    EXPECT_EQ(model->selectedSignature(), model->signatures().first().id);
    model->deleteSignature(model->signatures()[0]);
    EXPECT_FALSE(model->selectedSignature().has_value());
    // With no signature left, the key is removed, so the next start does not look for a deleted
    // one.
    EXPECT_FALSE(defaults->values.contains(AppModel::signatureKey));
    EXPECT_FALSE(model->currentSignature().has_value());
}

TEST_F(WorkbenchSign, SignaturesComeFromUprightPhotosOrSayWhyNot)
{
    // The picture library has to be running before the first image is handed to it.
    ASSERT_TRUE(Leafrin::VipsBridge::ready());
    // Paper with a wide stroke of ink, stored sideways with the turn in its
    // orientation tag, as a phone takes it.
    QImage sideways(200, 400, QImage::Format_RGB32);
    sideways.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is converted.
    QPainter(&sideways).fillRect(QRect(90, 50, 20, 300), QColor(15, 15, 30));
    auto pixels = Leafrin::VipsBridge::fromQImage(sideways);
    ASSERT_TRUE(pixels.has_value());
    // The tag is set on a copy, because images in this library may share their data and should not
    // be changed in place.
    vips::VImage tagged = pixels->copy();
    // Orientation 6 means that a viewer has to turn the picture a quarter clockwise, so the
    // upright stroke of 20 × 300 is meant to lie across.
    tagged.set(VIPS_META_ORIENTATION, 6);
    const QString path = dir().filePath("photo.jpg");
    tagged.jpegsave(path.toUtf8().constData());

    const auto model = makeModel();
    questions->signaturePictures.enqueue(QUrl::fromLocalFile(path));
    model->addSignatureFromPicture();
    ASSERT_EQ(model->signatures().size(), 1);
    const QImage ink = model->currentSignature()->image;
    // The stroke is about fifteen times as long as it is thick, which leaves room for blurred JPEG
    // edges. If the tag were ignored it would be taller than wide and fail.
    EXPECT_GT(ink.width(), ink.height() * 5);  // upright: the stroke lies across

    QImage white(50, 50, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(dir().filePath("white.png")));
    // Answers are used in the order they are queued, so the names in the loop below have to keep
    // the same order. One picture has no ink and the other is text under a picture's name, and
    // both end in the same notice.
    questions->signaturePictures.enqueue(QUrl::fromLocalFile(dir().filePath("white.png")));
    questions->signaturePictures.enqueue(save("notes.png", "text"));
    for (const char* name : {"white.png", "notes.png"}) {
        model->addSignatureFromPicture();
        EXPECT_EQ(noticeText(*model), QStringLiteral("No signature could be found in \u201C%1\u201D.").arg(name));
    }
    model->addSignatureFromPicture();  // cancelled
    // One good picture, two without a signature and one cancelled question make four.
    EXPECT_EQ(questions->signaturePicturesAsked, 4);
    EXPECT_EQ(model->signatures().size(), 1);
}

TEST_F(WorkbenchSign, ASignatureThatCannotBeSavedIsReported)
{
    // A plain file takes the place of the signature folder, so nothing can be saved below it. It
    // has to be there before the model first uses that folder.
    QFile blocker(signatureFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto model = makeModel();
    model->addSignature(inkSquare(QSize(10, 10)));
    EXPECT_EQ(noticeText(*model), "The signature could not be saved.");
    // A signature that is not on disk is not kept in the list either, where it would vanish at the
    // next start.
    EXPECT_TRUE(model->signatures().isEmpty());
}

TEST_F(WorkbenchSign, TheSignedCopyCarriesInkWhereItWasPlaced)
{
    const QUrl original = pdf("Contract.pdf", 3);
    // The digest is taken before anything is signed, so that any later change to the original
    // would show.
    const std::string before = digest(original);
    const auto model = makeModel();
    model->setTool(Tool::sign);
    model->receive({original});
    model->addSignature(inkSquare(QSize(600, 200)));
    model->placeSignature(QPointF(0.5, 0.8));
    // Turning the page also drops the selection. Without that, the second call to place would only
    // deselect the first placement.
    model->turnSignPage(2);
    model->placeSignature(QPointF(0.3, 0.3));
    ASSERT_EQ(model->placements().size(), 2);
    const QUrl target = QUrl::fromLocalFile(dir().filePath("signed.pdf"));
    questions->saveAnswers.enqueue(target);
    model->saveSigned();
    EXPECT_EQ(questions->savePanels.last().name, "Contract - signed.pdf");
    EXPECT_EQ(noticeText(*model), "Saved \u201Csigned.pdf\u201D");
    // Saving leaves the placements where they are, so they can still be changed and saved again.
    EXPECT_EQ(model->placements().size(), 2);
    EXPECT_EQ(digest(original), before);

    const auto reader = Platform::PdfReader::open(read(target));
    ASSERT_EQ(reader.pageCount(), 3);
    // The page is drawn at one pixel per point, so a place of 0.5 and 0.8 is looked up at pixel
    // 297, 673.
    const QSize pixels(595, 842);
    // White fails on its green and black on its red, so neither paper nor text counts as ink. The
    // limits leave some room around the pure red of 200.
    const auto isInk = [](QColor colour) { return colour.red() > 150 && colour.green() < 80; };
    struct Check {
        int page;
        QPointF at;
        bool ink;
    };
    // Both points are the centres of placements. Each is looked for on its own page and on
    // another, so ink on the wrong page would show, and page 1 stands for a page that was not
    // signed.
    for (const Check& check : {Check{0, {0.5, 0.8}, true}, Check{0, {0.3, 0.3}, false}, Check{1, {0.5, 0.8}, false},
                               Check{2, {0.3, 0.3}, true}, Check{2, {0.5, 0.8}, false}}) {
        SCOPED_TRACE(check.page);
        const auto image = reader.render(check.page, pixels);
        ASSERT_TRUE(image.has_value());
        const QColor colour = image->pixelColor(int(check.at.x() * pixels.width()), int(check.at.y() * pixels.height()));
        EXPECT_EQ(isInk(colour), check.ink);
    }
}

TEST(WorkbenchTool, StartsOnceOpensFilesOnlyWhenStartedAndReadsSettingsAfresh)
{
    QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath("a.pdf"));
    {
        QFile out(file.toLocalFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Leafrin::SampleDocuments::textPdf({{"Page 1"}}));
    }
    auto stored = Leafrin::LeafrinTool::defaults();
    // The choice is stored before the tool starts, since starting is what makes the model and
    // reads it.
    stored->set(QStringLiteral("organise"), AppModel::toolKey);

    Leafrin::LeafrinTool tool;
    tool.open({file});  // before start: nothing, no failure
    EXPECT_EQ(tool.model(), nullptr);
    tool.start(true);
    AppModel* model = tool.model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tool(), Tool::organise);
    EXPECT_EQ(model->signatureStore().folder(), Leafrin::SignatureStore::defaultFolder());
    // A second start keeps the running model, even with the other argument, so open files and
    // choices are not lost.
    tool.start(false);
    EXPECT_EQ(tool.model(), model);
    tool.open({file});
    ASSERT_TRUE(model->file().has_value());
    EXPECT_EQ(model->file()->url, file);
    // This choice goes through the settings and is what the second tool below has to find.
    model->setTool(Tool::compress);
    tool.stop();
    EXPECT_EQ(tool.model(), nullptr);
    // Stopping twice and opening after a stop do nothing, just like opening before the start.
    tool.stop();
    tool.open({file});

    Leafrin::LeafrinTool again;
    again.start(true);
    ASSERT_NE(again.model(), nullptr);
    EXPECT_EQ(again.model()->tool(), Tool::compress);
    // The tool choice outlives a stop, but the open file does not.
    EXPECT_FALSE(again.model()->file().has_value());
    again.stop();
    // These settings are not the fixture's map, so the key is taken out again to keep the choice
    // from reaching whatever reads them next.
    stored->removeObject(AppModel::toolKey);
}
