#pragma once

#include <QWidget>

namespace Kadrel {

// The see-through pattern behind a preview without background: 9-point
// squares, white at the top-left corner, light grey where row + column is odd,
// always covering the last partial row and column.
class Checkerboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int square = 9;

    explicit Checkerboard(QWidget* parent = nullptr);
    static void paint(QPainter& painter, const QSizeF& size);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Kadrel
