#pragma once

#include <QImage>

class QWidget;

namespace ToolKit {

// A picture of a laid-out view as its window shows it (its background
// included, as a grab has it), drawn at twice the density (device pixel
// ratio 2) whatever screen the process has, so small texts stay sharp.
struct WindowPicture {
    static constexpr qreal density = 2;
    static QImage of(QWidget& view);
};

} // namespace ToolKit
