#pragma once

#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchChoice.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Pictures, files and tiles for the island's tests, drawn by the tests.
namespace IslandFixtures {

// A photo of hills at dusk with a striped balloon in front: a sky, a sun,
// two ranges of hills and a lake, so every preview has something to show.
QImage photo(int width = 480, int height = 360);
// The balloon alone on a clear background, where it stands in the photo.
QImage cutout(int width = 480, int height = 360);

// The facts of a 3 MB HEIC photo with its picture and cut-out.
Catch::FileFacts photoFacts();

Catch::CatchJob job(const QString& tool, const QString& id, const QString& title, const QString& symbol,
                    std::optional<QString> family = std::nullopt, std::optional<QString> option = std::nullopt,
                    qint64 place = 0);
// Eight tiles for a photo: a format, shrinking, a cut-out, reading words,
// sizes to fit under (three ways), pixel sizes (three ways), removing the
// location and framing; the cut-out is tile 2 and the size counter tile 4.
QList<Catch::NotchChoice> eightTiles();
// The first n of them.
QList<Catch::NotchChoice> tiles(int n);

// Counts the pixels of a rectangle (in pixels) for which the test holds.
template <typename Test>
int count(const QImage& image, const QRect& rect, Test test)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Close to a colour within a tolerance on each channel.
bool near(const QColor& a, const QColor& b, int tolerance = 6);

} // namespace IslandFixtures
