#pragma once

#include "Inkwen/Model/Mark.h"
#include "Inkwen/Picture/Picture.h"

#include <QColor>
#include <optional>

namespace Inkwen::SelfTest {

// A picture of one opaque colour, made from RGBA bytes, with the next
// picture id; none when it cannot be made.
std::optional<Picture> plainPicture(int width, int height, QColor colour, double unit = 1);
// The grey test picture the groups share (red 128, green 136, blue 144).
std::optional<Picture> greyPicture(int width, int height, double unit = 1);
// A mark with the standard style, id and order 0.
Mark plainMark(MarkKind kind, QList<QPointF> points, QString text = {}, double size = 0);

} // namespace Inkwen::SelfTest
