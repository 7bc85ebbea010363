#pragma once

#include "ToolKit/Design/Controls/FrostOption.h"
#include "ToolKit/Design/Controls/FrostWidget.h"

#include <optional>

namespace ToolKit {

// A row of pill-shaped segments on a well, with one highlight on the chosen
// segment. Fitted: each segment as wide as its content and the control as
// wide as its segments; otherwise the segments share the width offered.
// Segments too wide to stand side by side in the room a panel has can stand
// in a grid instead (setColumns): rows of equal segments, each at least as
// wide as the widest content, the highlight moving between rows as well.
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
    // The segments per row of a control that is not fitted; 0 (the default)
    // puts them all in one row.
    void setColumns(int columns);
    int columns() const;
    int rows() const;
    // The index of the chosen segment, or -1 when no option has the selection's value.
    int chosenIndex() const;

    // The segments' rectangles at a width of the control.
    QList<QRectF> segmentRects(qreal width) const;
    // The content width of one segment (symbol, gap, title) and its padding.
    qreal contentWidth(int index) const;
    qreal segmentPadding() const { return m_fitted ? 12 : 8; }
    // Picks a segment as a click does: the highlight slides from where it is
    // to the new segment and the colours change along the same spring.
    void pick(int index);
    static constexpr double springResponse = 0.28;
    static constexpr double springDamping = 0.82;

    // The highlight as drawn now, none when no segment is chosen.
    std::optional<QRectF> highlightRect() const;
    // How much a segment shows the chosen colours now, 0 to 1.
    qreal chosenAmount(int index) const;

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

private:
    int segmentAt(const QPointF& point) const;
    qreal segmentHeight() const;
    // Puts the highlight and the colours at the selection at once.
    void settle();
    // The widest content of any segment, with its padding.
    qreal widestSegment() const;

    QList<FrostOption> m_options;
    int m_columns = 0;
    QVariant m_selection;
    bool m_fitted;
    int m_pressed = -1;
};

} // namespace ToolKit
