#pragma once

#include <QImage>

class QWidget;

namespace ToolKit {

// A picture of a laid-out view as its window shows it, drawn at twice the
// density (device pixel ratio 2) whatever screen the process has, so small
// texts stay sharp; what the view does not paint stays clear.
struct WindowPicture {
    static constexpr qreal density = 2;
    static QImage of(QWidget& view);
};

} // namespace ToolKit
