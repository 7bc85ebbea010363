#pragma once

#include "Catch/Engine/Picture.h"

#include <QRectF>

class QPainter;

namespace Catch {

// The dragged file's picture in a small rounded frame with a white inner
// border and a soft shadow; a document symbol on a faint fill while there is
// no picture. The header and the done face show it.
struct Thumb {
    static void paint(QPainter& painter, const QRectF& rect, const Picture& picture);
};

} // namespace Catch
