#pragma once

#include "ToolKit/Design/Controls/FrostWidget.h"

#include <memory>

namespace Platform {
class Clock;
class DisplayLink;
} // namespace Platform

namespace ToolKit {

// A turning activity ring: a ring with a gap in the accent colour, one
// clockwise turn every 0.9 s from when it is first shown, for as long as it
// is on screen. The angle is read from a clock, so a late frame still shows
// where the ring should be.
class FrostSpinner : public FrostWidget {
    Q_OBJECT
public:
    explicit FrostSpinner(qreal side, QWidget* parent = nullptr);
    // With a clock and a display link of the caller's (tests).
    FrostSpinner(qreal side, const Platform::Clock& clock, Platform::DisplayLink* link, QWidget* parent = nullptr);
    ~FrostSpinner() override;

    static constexpr double period = 0.9;

    qreal side() const { return m_side; }
    qreal lineWidth() const { return std::max<qreal>(m_side * 0.125, 2); }
    bool turning() const { return m_turning; }
    // The ring's rotation in degrees, clockwise, at the clock's time.
    qreal angle() const;
    qreal disabledOpacity() const override { return 1; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paint(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal m_side;
    const Platform::Clock& m_clock;
    std::unique_ptr<Platform::DisplayLink> m_ownLink;
    Platform::DisplayLink* m_link;
    bool m_turning = false;
    double m_start = 0;
};

} // namespace ToolKit
