#include "Lexmond/Hud/HUD.h"

#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Hud/HUDView.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Geometry/YFlip.h"
#include "Platform/X11/Compositing.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace Lexmond {
namespace {

// Transparent space round the plate, so its shadow has room.
constexpr int marginSide = 18;
constexpr int marginTop = 12;
constexpr int marginBottom = 24;

} // namespace

HUD::HUD(Platform::Scheduler& scheduler)
    : m_scheduler(scheduler)
{
    QObject::connect(&m_motion, &Platform::Animator::frame, &m_motion, [this] { applyOpacity(); });
}

HUD::~HUD()
{
    *m_alive = false;
    dismiss();
}

QPointF HUD::origin(const QSizeF& size, const QRectF& near, const QList<QRectF>& screens)
{
    QRectF screen = near;
    if (!screens.isEmpty()) {
        screen = screens.first();
        for (const QRectF& frame : screens) {
            if (Platform::HalfOpen::contains(frame, near.center())) {
                screen = frame;
                break;
            }
        }
    }
    const qreal w = size.width();
    const qreal h = size.height();
    qreal x = near.center().x() - w / 2;
    qreal y = near.top() - h;  // the frame is y-up: top() is the rectangle's lowest edge
    if (y < screen.top())
        y = near.top() + near.height();
    x = std::max(screen.left(), std::min(x, screen.left() + screen.width() - w));
    y = std::max(screen.top(), std::min(y, screen.top() + screen.height() - h));
    return {x, y};
}

QList<QRectF> HUD::screenFrames()
{
    QList<QRectF> frames;
    const qreal span = GrabCapture::mainScreenHeight();
    for (const QScreen* screen : QGuiApplication::screens())
        frames.append(GrabCapture::bottomUp(QRectF(screen->availableGeometry()), span));
    return frames;
}

void HUD::show(const HUDMessage& message, const QRectF& near)
{
    if (m_hideWork) {
        m_scheduler.cancel(m_hideWork);
        m_hideWork = 0;
    }
    if (m_panel) {
        remove(m_panelKey);
        m_panel = nullptr;
    }
    const bool button = message.actionTitle.has_value();
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                            Qt::Tool | Qt::WindowDoesNotAcceptFocus;
    // Without a button the window takes no input at all (an empty input
    // shape), so a click on it lands in the window underneath.
    if (!button)
        flags |= Qt::WindowTransparentForInput;
    auto* panel = new QWidget(nullptr, flags);
    panel->setObjectName(QStringLiteral("LexmondNote"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::overlay);
    std::weak_ptr<bool> alive = m_alive;
    auto action = message.action;
    auto* view = new HUDView(message.symbol, message.text, message.actionTitle, [this, alive, action] {
        if (action)
            action();
        if (alive.lock())
            hide();
    });
    auto* holder = new QWidget;
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(marginSide, marginTop, marginSide, marginBottom);
    margins->addWidget(view);
    root->setContent(holder);
    layout->addWidget(root);
    panel->adjustSize();
    const QSize size = panel->sizeHint();
    panel->resize(size);

    const QPointF corner = origin(QSizeF(size), near, screenFrames());
    // The note's frame back in Qt's desktop frame, where the window is placed.
    const QRectF placed = Platform::YFlip::rect(QRectF(corner, QSizeF(size)), GrabCapture::mainScreenHeight());
    panel->move(placed.topLeft().toPoint());

    if (!Platform::X11::Compositing::active()) {
        // Without a compositor the see-through corners would show black: the
        // window is cut to its plate instead.
        QPainterPath plate;
        plate.addRoundedRect(QRectF(marginSide, marginTop, size.width() - 2 * marginSide, 40),
                             ToolKit::Frost::controlRadius(), ToolKit::Frost::controlRadius());
        panel->setMask(QRegion(plate.toFillPolygon().toPolygon()));
    }
    const int key = m_nextKey++;
    const bool fading = fades();
    m_motion.jump(key, fading ? 0 : 1);
    m_notes.insert(key, panel);
    panel->setWindowOpacity(fading ? 0 : 1);
    panel->show();
    m_panel = panel;
    m_panelKey = key;
    if (fading)
        m_motion.animate(key, 1, Platform::Curve::easeInOut(fadeInSeconds));
    m_hideWork = m_scheduler.after(button ? shownWithButtonSeconds : shownSeconds, [this, alive] {
        if (!alive.lock())
            return;
        m_hideWork = 0;
        hide();
    });
}

void HUD::hide()
{
    if (m_hideWork) {
        m_scheduler.cancel(m_hideWork);
        m_hideWork = 0;
    }
    if (!m_panel)
        return;
    const int key = m_panelKey;
    m_panel = nullptr;
    m_panelKey = -1;
    if (!fades()) {
        remove(key);
        return;
    }
    m_motion.animate(key, 0, Platform::Curve::easeInOut(fadeOutSeconds));
    // The note leaves when its fade has ended, on the same clock as its other timers.
    std::weak_ptr<bool> alive = m_alive;
    m_scheduler.after(fadeOutSeconds, [this, alive, key] {
        if (alive.lock())
            remove(key);
    });
}

void HUD::dismiss()
{
    if (m_hideWork) {
        m_scheduler.cancel(m_hideWork);
        m_hideWork = 0;
    }
    m_panel = nullptr;
    m_panelKey = -1;
    // Notes fading out go too.
    const QList<int> keys = m_notes.keys();
    for (const int key : keys)
        remove(key);
}

bool HUD::fades() const
{
    return Platform::X11::Compositing::active() && !m_motion.reduceMotion();
}

void HUD::applyOpacity()
{
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it)
        if (it.value())
            it.value()->setWindowOpacity(std::clamp(m_motion.value(it.key(), 1), 0.0, 1.0));
}

void HUD::remove(int key)
{
    const QPointer<QWidget> panel = m_notes.take(key);
    if (panel) {
        panel->hide();
        panel->deleteLater();
    }
}

} // namespace Lexmond
