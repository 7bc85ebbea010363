#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

namespace ToolKit {

// A switch bound to a Boolean: a 44 × 26 capsule whose knob sits at the
// trailing end when on. It shows the caller's value; a click asks for the
// opposite through toggled().
class FrostToggle : public FrostPressable {
    Q_OBJECT
public:
    explicit FrostToggle(bool on = false, QWidget* parent = nullptr);

    static constexpr QSize trackSize{44, 26};
    static constexpr qreal knobInset = 3;

    bool isOn() const { return m_on; }
    // Shows a value without announcing it.
    void setOn(bool on);
    // "On" or "Off", for assistive technology.
    QString accessibleValue() const;
    // Where the knob is drawn.
    QRectF knobRect() const;
    qreal disabledOpacity() const override { return 0.55; }

    QSize sizeHint() const override { return trackSize; }
    QSize minimumSizeHint() const override { return trackSize; }

signals:
    // The user flipped the switch; the value is the new one.
    void toggled(bool on);

protected:
    void paint(QPainter& painter) override;
    void activate() override;
    // Where the knob's slide, the colour change and the tick's fade plug in
    // (a spring of response 0.25 s, damping 0.8); the end state is drawn now.
    void moveKnob() { update(); }

private:
    bool m_on;
};

} // namespace ToolKit
