#pragma once

#include <QGradientStops>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace ToolKit {

// Fades a scroll area's view out towards an end beyond which more of its
// content lies, so a list cut at its foot says that it goes on: the far end
// while the area can scroll further, the near end once it has scrolled away
// from the start. A resting length keeps that many points faded at the far
// end even when nothing lies beyond (a list that runs into a gap below it).
//
// The fade is a layer over the view that paints, more and more opaque
// towards the end, what lies behind the area: by default the themed window
// background of its root, or what the caller paints (a plate's fill). It
// lays itself over the view and lets the pointer through.
class FrostScrollFade : public QWidget {
    Q_OBJECT
public:
    // Points faded at an end beyond which more content lies, unless the area
    // sets its own length.
    static constexpr int moreLength = 28;
    // Paints what lies behind the area into a rectangle in the area's coordinates.
    using Behind = std::function<void(QPainter&, const QRectF&)>;

    // Fades the area's view along one direction; the fade belongs to the area.
    static FrostScrollFade* install(QAbstractScrollArea* area, Qt::Orientation orientation, int restLength = 0,
                                    Behind behind = {});
    // The fade of an area, none when it has none.
    static FrostScrollFade* of(const QAbstractScrollArea* area);

    Qt::Orientation orientation() const { return m_orientation; }
    // Sets the points faded at an end beyond which more content lies, for
    // content with gaps as wide as the usual length: a fade that ends within
    // a gap shows nothing of what lies beyond.
    void setLength(int length);
    bool moreBefore() const { return m_before; }
    bool moreAfter() const { return m_after; }
    // How far in from the near and the far end the view is faded, in points:
    // 0 at an end not faded.
    qreal fadedBefore() const { return m_fadedBefore; }
    qreal fadedAfter() const { return m_fadedAfter; }
    // How opaque the layer is along the view from its near end (0) to its far
    // end (1): empty while nothing is faded.
    QGradientStops stops() const { return m_stops; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FrostScrollFade(QAbstractScrollArea* area, Qt::Orientation orientation, int restLength, Behind behind);
    void refresh();
    void paintBehind(QPainter& painter, const QRectF& rect) const;

    QAbstractScrollArea* m_area;
    QWidget* m_viewport;
    Qt::Orientation m_orientation;
    int m_rest;
    int m_more = moreLength;
    Behind m_behind;
    bool m_before = false;
    bool m_after = false;
    qreal m_fadedBefore = 0;
    qreal m_fadedAfter = 0;
    QGradientStops m_stops;
};

} // namespace ToolKit
