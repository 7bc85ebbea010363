/*
 * Exercises the store that keeps signatures as PNG files in one folder, and the two ways of making
 * such a picture: from a photo, by clearing the paper and cropping to the ink, and from drawn
 * strokes. The folder tests save, list and remove real files below a temporary directory and also
 * give the store things it must refuse or pass over. The picture tests draw their input in memory,
 * so that the size and the transparency of each result can be worked out by hand from the ink's
 * rectangle or the stroke's points.
 */
#include "Leafrin/Signatures/SignatureStore.h"
#include "TestSupport/FilesStaySmall.h"
#include "TestSupport/NotAStore.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using Leafrin::InkColor;
using Leafrin::SavedSignature;
using Leafrin::SignatureStore;

namespace {

// White paper with a dark bar of ink at the rectangle.
QImage inkOnPaper(QSize size, QRect ink, QColor paper = Qt::white)
{
    // RGB32 carries no transparency, so the sheet is opaque throughout and any clear pixel in a
    // result was made by the store.
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.fillRect(ink, QColor(20, 20, 40));
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    // The conversion gives photo and stroke results one common format before the pixel is read;
    // the answer runs from 0, clear, to 255, solid.
    return image.convertToFormat(QImage::Format_RGBA8888).pixelColor(x, y).alpha();
}

// Gives each test a temporary directory that goes away with it. The Signatures folder inside is
// only named here, not made, so a test can see whether the store creates it; writeFile makes it
// when a test wants files there first.
class SignatureFolder : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    QString folder() const { return temporary.filePath(QStringLiteral("Signatures")); }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folder());
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

TEST_F(SignatureFolder, MissingFolderListsNothingUntilTheFirstSaveMakesIt)
{
    const SignatureStore store(folder());
    EXPECT_TRUE(store.load().isEmpty());
    // Listing must not create the folder as a side effect; only the save below may.
    EXPECT_FALSE(QDir(folder()).exists());

    const auto saved = store.save(inkOnPaper(QSize(40, 20), QRect(5, 5, 10, 10)));
    ASSERT_TRUE(std::holds_alternative<SavedSignature>(saved));
    const auto& signature = std::get<SavedSignature>(saved);
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^signature-\\d+-[0-9A-F]{6}\\.png$"))
                    .match(signature.id)
                    .hasMatch())
        << signature.id.toStdString();
    // The id is the bare file name, and the url is that name inside the store's folder.
    EXPECT_EQ(signature.url.toLocalFile(), QDir(folder()).filePath(signature.id));

    const auto listed = store.load();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().id, signature.id);
    EXPECT_EQ(listed.first().image.size(), QSize(40, 20));
}

TEST_F(SignatureFolder, ListsPicturesNewestFirstAndLeavesOthersOut)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QByteArray png;
    QByteArray bmp;
    // Encodes the same black square twice, so the two byte arrays differ only in their file
    // format.
    for (const auto& [bytes, format] : {std::pair{&png, "PNG"}, std::pair{&bmp, "BMP"}}) {
        QBuffer buffer(bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
    }
    writeFile(QStringLiteral("signature-1700000000-AAAAAA.png"), png);
    writeFile(QStringLiteral("signature-1700000001-BBBBBB.png"), png);
    writeFile(QStringLiteral("Scan.PNG"), png);
    writeFile(QStringLiteral("notes.txt"), "text");
    writeFile(QStringLiteral("false.png"), "not a picture");
    // Signatures are kept as PNGs: a picture of another kind under the name is none.
    writeFile(QStringLiteral("bitmap.png"), bmp);

    QStringList ids;
    for (const auto& signature : SignatureStore(folder()).load())
        ids.append(signature.id);
    // Scan.PNG shows that the ending matches in either letter case and that a name of another
    // shape still lists. It was written after both signatures yet comes last, so the order does
    // not follow the time of writing.
    EXPECT_EQ(ids, (QStringList{"signature-1700000001-BBBBBB.png", "signature-1700000000-AAAAAA.png", "Scan.PNG"}));
}

TEST_F(SignatureFolder, DeletesOnlyFromItsOwnFolder)
{
    const SignatureStore store(folder());
    const auto saved = std::get<SavedSignature>(store.save(inkOnPaper(QSize(10, 10), QRect(2, 2, 4, 4))));

    QTemporaryDir elsewhere;
    const QString strayPath = QDir(elsewhere.path()).filePath(saved.id);
    ASSERT_TRUE(QFile::copy(saved.url.toLocalFile(), strayPath));
    // The id matches a file in the store, but the url points elsewhere. Neither file may go: the
    // stray copy is outside the folder, and the store's own file must not be removed on the
    // strength of its id alone.
    store.remove(SavedSignature{saved.id, QUrl::fromLocalFile(strayPath), saved.image});
    EXPECT_TRUE(QFile::exists(strayPath));
    EXPECT_EQ(store.load().size(), 1);

    // The same folder reached through "..": still this store's.
    const QString roundabout = folder() + QStringLiteral("/../Signatures/") + saved.id;
    store.remove(SavedSignature{saved.id, QUrl::fromLocalFile(roundabout), saved.image});
    EXPECT_TRUE(store.load().isEmpty());
}

TEST_F(SignatureFolder, AFolderThatCannotBeMadeIsAWriteFailure)
{
    // A plain file stands where the store's path needs a folder, so "placeholder/inner" cannot be
    // created and the save has to fail.
    writeFile(QStringLiteral("placeholder"), "x");
    const SignatureStore store(QDir(folder()).filePath(QStringLiteral("placeholder/inner")));
    const auto saved = store.save(inkOnPaper(QSize(10, 10), QRect(2, 2, 4, 4)));
    ASSERT_TRUE(std::holds_alternative<Leafrin::BenchError>(saved));
    EXPECT_EQ(std::get<Leafrin::BenchError>(saved).kind(), Leafrin::BenchError::Kind::cannotWrite);
}

// A disk that fills while a signature is written: the cut-short file never
// takes a signature's name (it would list as nothing, or not at all), and the
// failure says the disk's reason.
TEST_F(SignatureFolder, ASignatureCutShortIsNeverKept)
{
    const SignatureStore store(folder());
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Starts as an error of another kind, so the cannotWrite check further down can only pass on
    // what save returned.
    std::variant<SavedSignature, Leafrin::BenchError> saved = Leafrin::BenchError::cannotBuild();
    {
        // The block limits the guard's life to this one save, so the checks after it run without
        // the limit.
        const TestSupport::FilesStaySmall small;
        ASSERT_TRUE(small.set());
        saved = store.save(inkOnPaper(QSize(60, 30), QRect(10, 10, 40, 10)));
    }
    ASSERT_TRUE(std::holds_alternative<Leafrin::BenchError>(saved)) << "a cut-short signature was saved";
    const auto& error = std::get<Leafrin::BenchError>(saved);
    EXPECT_EQ(error.kind(), Leafrin::BenchError::Kind::cannotWrite);
    EXPECT_TRUE(error.description().endsWith(QStringLiteral("could not be written. The file is too large for that disk.")))
        << error.description().toStdString();
    // Hidden and system entries are included, so a half-written file under a temporary name would
    // be found too.
    EXPECT_TRUE(QDir(folder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST(SignatureFromPhoto, WhiteSheetHasNoInk)
{
    // Filling a null rectangle paints nothing, which leaves a blank white sheet.
    EXPECT_FALSE(SignatureStore::signatureFromPhoto(inkOnPaper(QSize(200, 100), QRect()), 1600).has_value());
}

TEST(SignatureFromPhoto, PaperBecomesClearAndThePictureIsCutToTheInkWithAMargin)
{
    const auto ink = SignatureStore::signatureFromPhoto(inkOnPaper(QSize(300, 200), QRect(100, 80, 50, 20)), 1600);
    ASSERT_TRUE(ink.has_value());
    // Six pixels of margin on each side: 50 by 20 of ink becomes 62 by 32. In the result the ink
    // starts at (6, 6), so (30, 15) lies well inside it and (0, 0) in the margin.
    EXPECT_EQ(ink->size(), QSize(50 + 12, 20 + 12));
    EXPECT_EQ(alphaAt(*ink, 0, 0), 0);    // paper in the margin
    EXPECT_EQ(alphaAt(*ink, 30, 15), 255); // solid ink
    EXPECT_EQ(ink->format(), QImage::Format_RGBA8888_Premultiplied);

    // Ink at the edge: the margin is clipped to the photo.
    const auto edge = SignatureStore::signatureFromPhoto(inkOnPaper(QSize(300, 200), QRect(0, 0, 30, 10)), 1600);
    ASSERT_TRUE(edge.has_value());
    // The ink touches the left and top edges, so only the right and bottom margins remain: 30 + 6
    // by 10 + 6.
    EXPECT_EQ(edge->size(), QSize(36, 16));
}

TEST(SignatureFromPhoto, AlreadyClearOrTooDarkPicturesAreOnlyCropped)
{
    // More than one pixel in twenty already clear: kept as it is, cropped.
    QImage clear(100, 100, QImage::Format_RGBA8888);
    clear.fill(Qt::transparent);
    // The bar covers 80 by 20 of 10,000 pixels, which leaves 84 in 100 clear, far past the limit
    // of one in twenty. The crop then adds the usual margin: 80 + 12 by 20 + 12.
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 90; ++x)
            clear.setPixelColor(x, y, QColor(250, 250, 250));  // white "ink" the paper test would remove
    const auto kept = SignatureStore::signatureFromPhoto(clear, 1600);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->size(), QSize(92, 32));
    EXPECT_EQ(alphaAt(*kept, 46, 16), 255);

    // Median brightness under 110: nothing is taken out, an opaque photo is whole.
    const auto dark = SignatureStore::signatureFromPhoto(inkOnPaper(QSize(120, 80), QRect(10, 10, 5, 5),
                                                                    QColor(90, 90, 90)),
                                                         1600);
    ASSERT_TRUE(dark.has_value());
    // With no pixel cleared, the crop finds ink everywhere and the margin has nowhere to grow, so
    // the size stays that of the photo.
    EXPECT_EQ(dark->size(), QSize(120, 80));
    EXPECT_EQ(alphaAt(*dark, 60, 40), 255);
}

TEST(SignatureFromPhoto, LargePhotosAreWorkedAtTheSideLimit)
{
    // A frame of ink around the whole photo shows the working size.
    struct Case {
        QSize photo;
        QSize worked;
    };
    // The long side comes down to 1600 and the other keeps the proportion, 3000 * 1600 / 4000 =
    // 1200. A photo already below the limit is not enlarged.
    for (const Case& c : {Case{QSize(4000, 3000), QSize(1600, 1200)}, Case{QSize(1000, 500), QSize(1000, 500)}}) {
        SCOPED_TRACE(c.photo.width());
        QImage photo = inkOnPaper(c.photo, QRect());
        // This unnamed painter ends with the statement; an image takes one active painter at a
        // time, so the next one could not begin otherwise.
        QPainter(&photo).fillRect(QRect(QPoint(0, 0), c.photo), QColor(20, 20, 40));
        {
            QPainter painter(&photo);
            // A band of one twentieth of the width leaves well over half the photo white, 3600 by
            // 2600 of 4000 by 3000, so the median brightness is that of paper and the sheet is
            // cleared. The frame reaches every edge, so the crop keeps the full working size.
            const int band = c.photo.width() / 20;
            painter.fillRect(QRect(band, band, c.photo.width() - 2 * band, c.photo.height() - 2 * band), Qt::white);
        }
        const auto ink = SignatureStore::signatureFromPhoto(photo, 1600);
        ASSERT_TRUE(ink.has_value());
        EXPECT_EQ(ink->size(), c.worked);
    }
}

TEST(SignatureFromStrokes, SizeFollowsTheStrokesWithAMargin)
{
    EXPECT_FALSE(SignatureStore::signatureFromStrokes({}, InkColor::black, 3).has_value());
    // Strokes without points count as no drawing, the same as no strokes at all.
    EXPECT_FALSE(SignatureStore::signatureFromStrokes({{}, {}}, InkColor::black, 3).has_value());

    const QList<QPointF> line{{10, 10}, {60, 50}, {110, 30}};
    const auto drawn = SignatureStore::signatureFromStrokes({line}, InkColor::blue, 3);
    ASSERT_TRUE(drawn.has_value());
    // The points span 100 by 40; a margin of 6 on each side makes 112 by 52, and the scale of 3
    // gives 336 by 156.
    EXPECT_EQ(drawn->size(), QSize(336, 156));
    EXPECT_EQ(alphaAt(*drawn, 0, 0), 0);
    // The stroke ends at its last point, in the blue ink.
    const QColor end = drawn->convertToFormat(QImage::Format_RGBA8888).pixelColor(3 * (110 - 10 + 6), 3 * (30 - 10 + 6));
    EXPECT_EQ(end.alpha(), 255);
    EXPECT_GT(end.blue(), end.red() * 3);

    const auto dot = SignatureStore::signatureFromStrokes({{QPointF(5, 5)}}, InkColor::black, 3);
    ASSERT_TRUE(dot.has_value());
    // A single point has no extent, so only the margins remain: 12 * 3 = 36 on each side, with the
    // dot in the middle at 18.
    EXPECT_EQ(dot->size(), QSize(36, 36));
    EXPECT_GT(alphaAt(*dot, 18, 18), 200);
    EXPECT_EQ(alphaAt(*dot, 2, 2), 0);
}

TEST(SignatureFromStrokes, FarAwayPointsNeverAskForAGiantPicture)
{
    const auto drawn =
        SignatureStore::signatureFromStrokes({{QPointF(0, 0), QPointF(1e7, 5e6)}}, InkColor::black, 3);
    ASSERT_TRUE(drawn.has_value());
    // At scale 3 this drawing would be 30 million pixels wide. The longer side is held to the
    // limit and the shape stays 2 to 1, give or take the rounding and margin.
    EXPECT_EQ(std::max(drawn->width(), drawn->height()), SignatureStore::largestStrokeSide);
    EXPECT_NEAR(drawn->height(), SignatureStore::largestStrokeSide / 2, 2);
}

// What stands in the folder that is no picture of ours is passed over, never
// waited on (a hang fails the run by its time bound); the saved signature
// beside it lists.
TEST_F(SignatureFolder, WhatIsNoSignatureIsPassedOverNeverWaitedOn)
{
    const SignatureStore store(folder());
    const auto saved = store.save(inkOnPaper(QSize(60, 30), QRect(10, 10, 40, 10)));
    ASSERT_TRUE(std::holds_alternative<SavedSignature>(saved));
    // The kind's number goes into each name so that different kinds do not collide, and every name
    // has a signature's beginning and ending, so the name alone cannot rule these out.
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore)
        ASSERT_TRUE(thing.plant(QDir(folder()).filePath(QStringLiteral("signature-9999999999-%1.png").arg(int(thing.kind)))));
    const QList<SavedSignature> listed = store.load();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().id, std::get<SavedSignature>(saved).id);
}
