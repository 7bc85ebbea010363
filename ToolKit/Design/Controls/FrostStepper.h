#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <QtGlobal>

namespace ToolKit {

// Minus and plus buttons around a number with an optional unit, bound to a
// 64-bit integer and kept inside a closed range in the direction of each step.
class FrostStepper : public FrostWidget {
    Q_OBJECT
public:
    FrostStepper(qint64 value, qint64 lower, qint64 upper, qint64 step, const QString& unit,
                 QWidget* parent = nullptr);

    static constexpr qreal buttonSide = 28;
    static constexpr qreal spacing = 8;

    qint64 value() const { return m_value; }
    // Shows a value (also one outside the range) without announcing it.
    void setValue(qint64 value);
    qint64 lower() const { return m_lower; }
    qint64 upper() const { return m_upper; }
    qint64 step() const { return m_step; }

    // Whether each direction can still move.
    bool minusOpen() const { return m_lower < m_value; }
    bool plusOpen() const { return m_value < m_upper; }
    // The value one step down or up, held at the bound in that direction; the
    // arithmetic saturates instead of wrapping at the ends of 64 bits.
    qint64 stepped(bool up) const;
    void stepDown();
    void stepUp();

    // The number as shown: alone, "80%" for the unit "%", else "640 px".
    QString numberText() const;
    static QString numberText(qint64 value, const QString& unit);
    qreal numberFrameWidth() const;
    QRectF minusRect() const;
    QRectF plusRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void valueChanged(qint64 value);

protected:
    void paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void write(qint64 value);

    qint64 m_value;
    qint64 m_lower;
    qint64 m_upper;
    qint64 m_step;
    QString m_unit;
    int m_pressed = 0;  // -1 minus, 1 plus
};

} // namespace ToolKit
