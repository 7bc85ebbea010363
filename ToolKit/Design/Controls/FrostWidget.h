#pragma once

#include "Platform/Motion/Animator.h"

#include <QWidget>

class QPainter;

namespace ToolKit {

// The base of the design's self-drawn views: it reads the theme when it
// paints, fades itself when disabled by its own opacity, and keeps the one
// piece of view state most of them have, whether the pointer is over it.
class FrostWidget : public QWidget {
    Q_OBJECT
public:
    explicit FrostWidget(QWidget* parent = nullptr);

    bool hovering() const { return m_hovering; }
    // Set by the pointer; tests and pictures set it directly, since an
    // offscreen screen has no pointer.
    void setHovering(bool hovering);

    // Forgets view state (hover, press, open pop-ups): a theme change starts
    // every view afresh.
    virtual void resetViewState();

    // The opacity the whole view is drawn at while disabled.
    virtual qreal disabledOpacity() const { return 0.4; }

    // The view's animated values, on the display's frame clock.
    Platform::Animator& motion() { return m_motion; }
    const Platform::Animator& motion() const { return m_motion; }

protected:
    void paintEvent(QPaintEvent* event) final;
    // Draws the view with an antialiased painter; the fading is done around it.
    virtual void paint(QPainter& painter) = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Where a hover change starts its animation.
    virtual void hoverChanged() { update(); }

    // Moves an animated value while the view is on screen; a hidden view has
    // nothing to show, so its values land at once.
    void animate(int key, double target, const Platform::Curve& curve);

private:
    Platform::Animator m_motion;
    bool m_hovering = false;
};

// A self-drawn view that takes clicks: a press and release inside its shape,
// or Space or Return while it has the keyboard focus.
class FrostPressable : public FrostWidget {
    Q_OBJECT
public:
    explicit FrostPressable(QWidget* parent = nullptr);

    bool isDown() const { return m_down; }
    void setDown(bool down);
    // Clicks as the pointer would (does nothing while disabled).
    void click();

    void resetViewState() override;

signals:
    void clicked();

protected:
    // Whether a point (widget coordinates) is on the clickable shape.
    virtual bool hits(const QPointF& point) const;
    // What a click does before clicked() is emitted.
    virtual void activate() {}
    // Where a press change starts its animation.
    virtual void pressChanged() { update(); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_down = false;
};

} // namespace ToolKit
