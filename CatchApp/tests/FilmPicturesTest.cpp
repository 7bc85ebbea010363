/*
 * Draws whole desks with FilmDesk, saves them as PNGs for looking at, and tests a few pixels of
 * each. A test builds a DeskLayout from file names, changes one DeskState from picture to picture
 * and passes both through the fixture, which draws, checks the size and saves. The checks work in
 * desk points, which are turned into pixels at the scale of 2.4, so that scale must stay the same
 * where pictures are drawn and where they are sampled.
 */
#include "CatchApp/Film/Desk/FilmDesk.h"
#include "CatchApp/Film/Maker/FilmMaker.h"
#include "CatchApp/Film/Samples/FilmSamples.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

// The build supplies this macro, and it must expand to a string literal for QStringLiteral to
// accept it.
const QString kFolder = QStringLiteral(KESP_FILM_PICTURES);

// The two lists run in parallel, so extra needs an entry for each name. The suffix test is
// case-sensitive. The picture seed is 3 plus the index, so IMG_2041.HEIC in first place gets
// trip(3), the same picture the delivered state uses for its JPEG.
QList<DeskItem> itemsOf(const QStringList& names, const QList<bool>& extra)
{
    QList<DeskItem> items;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QUrl url = QUrl::fromLocalFile("/nonexistent/film/" + names.at(i));
        const bool picture = names.at(i).endsWith(".png") || names.at(i).endsWith(".HEIC");
        const QImage icon = picture ? FilmSamples::trip(3 + i, 256, 192) : FilmMaker::icon(url);
        items.append({url, icon, extra.at(i)});
    }
    return items;
}

// A desk point of a picture drawn at 2.4.
QColor at(const QImage& desk, qreal x, qreal y) { return desk.pixelColor(qRound(x * 2.4), qRound(y * 2.4)); }

// Red must lie within the range and the other two channels within 2 of it. With 0 to 255 the range
// drops out and only the lack of colour is tested.
bool grey(const QColor& c, int low, int high)
{
    return c.red() >= low && c.red() <= high && std::abs(c.red() - c.green()) <= 2 && std::abs(c.red() - c.blue()) <= 2;
}

class FilmPicturesTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no picture is drawn without a
    // folder to save it in.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(kFolder)); }

    // Uses expectations rather than assertions, so the picture is returned for the pixel checks
    // even if saving fails. A width of 1512 points at 2.4 is 3628.8 pixels, rounded to 3629.
    QImage drawn(const DeskLayout& layout, const DeskState& state, const char* name)
    {
        const QImage picture = desk.picture(layout, state, 2.4);
        EXPECT_EQ(picture.size(), QSize(3629, 2357));
        EXPECT_TRUE(picture.save(QDir(kFolder).filePath(QLatin1String(name))));
        return picture;
    }

    FilmDesk desk;
};

} // namespace

TEST_F(FilmPicturesTest, TheUploadDeskEmptyHoveredAndDelivered)
{
    const DeskLayout layout(
        "upload", itemsOf({"IMG_2041.HEIC", "Packing list.txt", "Screenshot 2026-11-10 at 09.12.png", "Boarding pass.pdf"},
                          {false, true, true, true}));
    DeskState state;
    const QImage empty = drawn(layout, state, "desk-upload-empty.png");

    state.selected = {layout.items.first().url};
    state.hover = true;
    const QImage hover = drawn(layout, state, "desk-upload-hover.png");

    // The state is carried over from the hover picture, so hover and selection must be reset or
    // they would show in the delivered one.
    state.hover = false;
    state.selected.clear();
    state.delivered = Delivered{"IMG_2041.jpg", "412 KB", FilmSamples::trip(3, 256, 192), 1.0, std::nullopt};
    state.made = {{QUrl::fromLocalFile("/nonexistent/film/IMG_2041.jpg"), FilmSamples::trip(3, 256, 192), true}};
    const QImage delivered = drawn(layout, state, "desk-upload-delivered.png");

    for (const QImage* picture : {&empty, &hover, &delivered}) {
        // The notch is black; the files window's title bar is light grey.
        const QColor notch = at(*picture, 756, 16);
        EXPECT_LT(std::max({notch.red(), notch.green(), notch.blue()}), 8);
        EXPECT_TRUE(grey(at(*picture, 150, 320), 240, 250)) << at(*picture, 150, 320).name().toStdString();
        // The wallpaper shows beside the windows.
        EXPECT_FALSE(grey(at(*picture, 40, 900), 0, 255));
    }
    // The drop area: near white, tinted green while a file hovers.
    const QPointF side(layout.dropZone.left() + 30, layout.dropZone.center().y());
    // The same point is read in both pictures, so the difference comes from the state and not from
    // the place.
    const QColor plain = at(empty, side.x(), side.y());
    const QColor tinted = at(hover, side.x(), side.y());
    EXPECT_TRUE(grey(plain, 240, 252)) << plain.name().toStdString();
    EXPECT_GT(tinted.green() - tinted.red(), 5) << tinted.name().toStdString();
    // The selected file's label is on teal while hovering; the button turns full green once delivered.
    const QPointF button(layout.dropZone.left() + 10, layout.dropZone.bottom() + 38);
    EXPECT_GT(at(delivered, button.x(), button.y()).green(), 90);
    EXPECT_LT(at(delivered, button.x(), button.y()).red(), 40);
    // Red above 120 here against below 40 after delivery shows that the button changes, not just
    // that it is green.
    EXPECT_GT(at(empty, button.x(), button.y()).red(), 120);
    // The made file is drawn in the next free cell.
    EXPECT_NE(at(delivered, 416, 508), at(empty, 416, 508));
}

TEST_F(FilmPicturesTest, TheMailDesksOfPdfAndVideo)
{
    const DeskLayout pdf("pdf", itemsOf({"Invoice 0142.pdf", "Receipt 0142.pdf", "Notes.txt", "Logo.png"},
                                        {false, false, true, true}));
    DeskState state;
    state.selected = {pdf.items.at(0).url, pdf.items.at(1).url};
    state.hover = true;
    const QImage hover = drawn(pdf, state, "desk-pdf-hover.png");
    const DeskLayout video("video", itemsOf({"Screen Recording 2026-11-12 at 10.41.mov", "Bug report.txt",
                                             "Screenshot 2026-11-12 at 10.40.png"},
                                            {false, true, true}));
    const QImage quiet = drawn(video, DeskState(), "desk-video.png");
    // The point comes from the pdf layout but is read in the video picture too, so it must lie
    // inside the drop area of both.
    const QPointF body(pdf.dropZone.left() + 24, pdf.dropZone.bottom() - 24);
    EXPECT_GT(at(hover, body.x(), body.y()).green() - at(hover, body.x(), body.y()).red(), 3);
    EXPECT_TRUE(grey(at(quiet, body.x(), body.y()), 250, 255));
    for (const QImage* picture : {&hover, &quiet}) {
        const QColor notch = at(*picture, 756, 16);
        EXPECT_LT(std::max({notch.red(), notch.green(), notch.blue()}), 8);
        EXPECT_TRUE(grey(at(*picture, 150, 320), 240, 250));
    }
}
