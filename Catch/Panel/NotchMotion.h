#pragma once

#include "Catch/Panel/Liquid.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchSpot.h"
#include "Platform/Motion/Spring.h"
#include "Platform/Time/Clock.h"
#include "Platform/Time/DisplayLink.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace Catch {

// The island's five springs (width, height, and the drop's x, y and radius),
// stepped by a display link while any of them moves and stopping as soon as
// all have settled. The views draw from liquid(), republished after every step.
class NotchMotion : public QObject {
    Q_OBJECT
public:
    enum class Key { w, h, dx, dy, dr };

    // Springs at rest at the notch; only the notch's size is used. Reduce
    // motion is the desktop's setting at the moment the motion is made.
    explicit NotchMotion(const NotchSpot& notch, const Platform::Clock& clock = Platform::Clock::system(),
                         bool reduceMotion = systemReducesMotion(), QObject* parent = nullptr);
    ~NotchMotion() override;

    // Whether the desktop asks for less motion.
    static bool systemReducesMotion();

    const Liquid& liquid() const { return m_liquid; }
    const Platform::Spring& spring(Key key) const;

    // Puts the given springs at rest at once (the drop's three values come
    // together) and publishes; the display link is left as it is.
    void place(std::optional<double> width, std::optional<double> height, std::optional<NotchMath::Drop> drop);
    // Springs one value towards a target; a move that interrupts another goes
    // on from where the spring is. Under reduce motion it lands at once.
    void move(Key key, double target, double response, double damping);
    // Makes sure the shape will follow the springs.
    void animate();
    // One display refresh: steps by the time since the last one (at most 0.034 s).
    void frame();
    // Steps every spring by dt and publishes, settled or not; never touches
    // the display link. For a driver that steps time itself.
    void advance(double dt);

    // The view that makes display links; none means moves publish at once.
    // A link running for the old host stops.
    void setHost(Platform::DisplayLink* host);
    Platform::DisplayLink* host() const { return m_host; }
    bool isRunning() const { return m_host && m_host->isRunning(); }

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool on) { m_reduceMotion = on; }
    bool manual() const { return m_manual; }
    void setManual(bool on) { m_manual = on; }

    // The longest step one frame may take, so a late frame cannot fling the springs.
    static constexpr double longestFrame = 0.034;
    // Response and damping of a spring at rest.
    static constexpr double restingResponse = 0.3;
    static constexpr double restingDamping = 0.8;

signals:
    void liquidChanged();

private:
    Platform::Spring& springRef(Key key);
    void publish();

    const Platform::Clock& m_clock;
    Liquid m_liquid;
    Platform::Spring m_w, m_h, m_dx, m_dy, m_dr;
    QPointer<Platform::DisplayLink> m_host;
    double m_last = 0;
    bool m_reduceMotion = false;
    bool m_manual = false;
};

} // namespace Catch
