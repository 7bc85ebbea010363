#pragma once

#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A row of pill-shaped segments on a well, with one highlight on the chosen
// segment. Fitted: each segment as wide as its content and the control as
// wide as its segments; otherwise the segments share the width offered.
class FrostSegmented : public FrostWidget {
    Q_OBJECT
public:
    FrostSegmented(const QList<FrostOption>& options, const QVariant& selection, bool fitted,
                   QWidget* parent = nullptr);

    static constexpr qreal padding = 3;
    static constexpr qreal spacing = 2;
    static constexpr qreal symbolGap = 5;
    static constexpr qreal symbolSize = 11;

    QList<FrostOption> options() const { return m_options; }
    QVariant selection() const { return m_selection; }
    // Shows a selection without announcing it.
    void setSelection(const QVariant& selection);
    bool fitted() const { return m_fitted; }
    // The index of the chosen segment, or -1 when no option has the selection's value.
    int chosenIndex() const;

    // The segments' rectangles at a width of the control.
    QList<QRectF> segmentRects(qreal width) const;
    // The content width of one segment (symbol, gap, title) and its padding.
    qreal contentWidth(int index) const;
    qreal segmentPadding() const { return m_fitted ? 12 : 8; }
    // Picks a segment as a click does.
    void pick(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every pick, also of the segment already chosen.
    void selectionChanged(const QVariant& value);

protected:
    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Where the highlight's slide to the new segment plugs in (a spring of
    // response 0.28 s, damping 0.82); the end state is drawn now.
    void moveHighlight() { update(); }

private:
    int segmentAt(const QPointF& point) const;
    qreal segmentHeight() const;

    QList<FrostOption> m_options;
    QVariant m_selection;
    bool m_fitted;
    int m_pressed = -1;
};

} // namespace ToolKit
