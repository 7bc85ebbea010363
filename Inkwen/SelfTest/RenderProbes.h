#pragma once

#include "Inkwen/Model/Mark.h"
#include "Inkwen/Picture/Bitmap.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <optional>
#include <utility>

namespace Inkwen::SelfTest {

class CheckRecorder;

// The probes the drawing, crop, hiding and export checks judge the renderer
// with. None keeps state.

// An opaque picture whose every channel is 0 or 255 from a per-pixel hash, so
// no two neighbours agree and any average of pixels is well inside 0…255.
std::optional<QImage> noisePicture(int width, int height);
// The box of pixels whose bytes differ; the whole first bitmap when the sizes
// differ; none when nothing differs.
std::optional<QRect> changedBox(const Bitmap& a, const Bitmap& b);
// One mark on a fresh document of the picture (its own id, unit rounded and
// held to 1…3), rendered with a fresh patch cache: (render, picture).
std::optional<std::pair<Bitmap, Bitmap>> renderMark(const Mark& mark, const QImage& picture, double unit);
// "draw: <label> changes pixels where it is and nowhere else" on a 400 × 300
// picture: the changed box lies within the mark's paint bounds grown by the
// slack and fills at least the share of them. A render that changes nothing
// records "draw: <label> changes the picture" as failed instead and gives none.
std::optional<Bitmap> checkDrawsInPlace(CheckRecorder& recorder, const QString& label, const Mark& mark,
                                        const QImage& picture, double unit, double slack, double share);
// The light pixels of the number inside step disc i of a row centred at
// (30 i + 30, 100).
int digitInk(int step, const Bitmap& bitmap);
// Whether each mark, alone on the picture at 1×, leaves every pixel as it was.
bool marksDrawNothing(const QList<Mark>& marks, const QImage& picture);
// "(310.0, 0.0, 90.0, 180.0)".
QString describeRect(const QRectF& rect);
// "(255, 59, 48, 255)".
QString describePixel(const std::array<std::uint8_t, 4>& pixel);

} // namespace Inkwen::SelfTest
