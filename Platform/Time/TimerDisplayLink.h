#pragma once

#include "Platform/Time/DisplayLink.h"

#include <QTimer>

class QScreen;

namespace Platform {

// A display link made of a precise timer at the screen's refresh rate
// (60 Hz when the screen does not say).
class TimerDisplayLink : public DisplayLink {
    Q_OBJECT
public:
    explicit TimerDisplayLink(QScreen* screen = nullptr, QObject* parent = nullptr);

    void start(std::function<void()> frame) override;
    void stop() override;
    bool isRunning() const override { return m_timer.isActive(); }

    // Follows a screen's refresh rate (the panel may move to another screen).
    void setScreen(QScreen* screen);
    int interval() const { return m_timer.interval(); }

private:
    QTimer m_timer;
    std::function<void()> m_frame;
};

} // namespace Platform
