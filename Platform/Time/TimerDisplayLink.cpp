#include "Platform/Time/TimerDisplayLink.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace Platform {

TimerDisplayLink::TimerDisplayLink(QScreen* screen, QObject* parent) : DisplayLink(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The action may stop the link; keep it alive while it runs.
        const auto frame = m_frame;
        if (frame)
            frame();
    });
    setScreen(screen);
}

void TimerDisplayLink::setScreen(QScreen* screen)
{
    if (!screen && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        screen = QGuiApplication::primaryScreen();
    double rate = screen ? screen->refreshRate() : 60.0;
    if (!std::isfinite(rate) || rate < 20.0 || rate > 500.0)
        rate = 60.0;
    m_timer.setInterval(std::max(1, int(std::lround(1000.0 / rate))));
}

void TimerDisplayLink::start(std::function<void()> frame)
{
    m_frame = std::move(frame);
    if (!m_timer.isActive())
        m_timer.start();
}

void TimerDisplayLink::stop() { m_timer.stop(); }

} // namespace Platform
