#pragma once

#include <QImage>
#include <QSizeF>

namespace Kadrel {

// A small (longer side about 320 pixels), strongly blurred and more saturated
// copy of the picture, covering a canvas of the given size once stretched;
// null when it cannot be made.
QImage blurredBackground(const QImage& picture, const QSizeF& canvas);

} // namespace Kadrel
