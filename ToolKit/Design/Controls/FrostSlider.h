#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <optional>

namespace ToolKit {

// A horizontal slider over a closed range, with an optional step, 24 high and
// as wide as offered. The thumb's centre runs from 10 to W − 10. Each drag is
// bracketed by editingChanged(true) and editingChanged(false).
class FrostSlider : public FrostWidget {
    Q_OBJECT
public:
    FrostSlider(double value, double lower, double upper, std::optional<double> step = std::nullopt,
                QWidget* parent = nullptr);

    static constexpr int controlHeight = 24;
    static constexpr qreal thumbSide = 20;

    double value() const { return m_value; }
    // Shows a value without announcing it.
    void setValue(double value);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    void setRange(double lower, double upper);
    std::optional<double> step() const { return m_step; }
    void setStep(std::optional<double> step) { m_step = step; }
    bool dragging() const { return m_dragging; }
    // The thumb's scale now: it grows to 1.1 while dragging and back to 1,
    // each time along an ease-out of 0.12 s.
    qreal thumbScale() const;
    static constexpr qreal draggingScale = 1.1;
    static constexpr double growSeconds = 0.12;

    // Where the value lies in the range, 0 to 1 (0 for an empty range or a
    // value that is not a number).
    double fraction() const;
    // The thumb's travel: the width less its 20, at least 1.
    qreal usableLength() const;
    // The value at a fraction: clamped, snapped to multiples of the step
    // counted from zero, clamped again. Writes (and announces) only a change.
    void setFromFraction(double fraction);

    // For assistive technology: the percentage text and the adjustments, which
    // move by the step (or a twentieth of the range) without snapping.
    QString accessibleValue() const;
    double accessibleDelta() const;
    void accessibleIncrement();
    void accessibleDecrement();
    // A value set by assistive technology: clamped to the range, not snapped.
    void accessibleSet(double value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(double value);
    void editingChanged(bool editing);

protected:
    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resetViewState() override;

private:
    void write(double value);
    void setDragging(bool dragging);

    double m_value;
    double m_lower;
    double m_upper;
    std::optional<double> m_step;
    bool m_dragging = false;
};

} // namespace ToolKit
