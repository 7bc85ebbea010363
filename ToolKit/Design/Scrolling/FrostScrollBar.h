#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

namespace ToolKit {

// The design's scroll bar: a thin rounded thumb in the text colour, faint at
// rest and stronger under the pointer, on a clear track, with no arrow
// buttons. Clicking the track pages; dragging the thumb scrolls.
class FrostScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit FrostScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    static constexpr int thickness = 10;
    static constexpr int thumbInset = 2;
    static constexpr int shortestThumb = 28;
    static constexpr qreal restOpacity = 0.28;
    static constexpr qreal hoverOpacity = 0.45;

    // Gives a scroll area the design's bars for both directions.
    static void install(QAbstractScrollArea* area);

    // Where the thumb is, in the bar's coordinates.
    QRect thumbRect() const;
    QColor thumbColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ToolKit
