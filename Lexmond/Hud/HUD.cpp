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
#include <QVariantAnimation>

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
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    const bool button = message.actionTitle.has_value();
    auto* panel = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                           Qt::X11BypassWindowManagerHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    panel->setObjectName(QStringLiteral("LexmondNote"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents, !button);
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

    const bool fades = Platform::X11::Compositing::active();
    if (!fades) {
        // Without a compositor the see-through corners would show black: the
        // window is cut to its plate instead.
        QPainterPath plate;
        plate.addRoundedRect(QRectF(marginSide, marginTop, size.width() - 2 * marginSide, 40),
                             ToolKit::Frost::controlRadius(), ToolKit::Frost::controlRadius());
        panel->setMask(QRegion(plate.toFillPolygon().toPolygon()));
    }
    panel->setWindowOpacity(fades ? 0 : 1);
    panel->show();
    m_panel = panel;
    if (fades)
        fade(panel, 1, fadeInSeconds, false);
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
    QPointer<QWidget> panel = m_panel;
    m_panel = nullptr;
    if (Platform::X11::Compositing::active())
        fade(panel, 0, fadeOutSeconds, false);
    // The note leaves when the fade would have ended, on the same clock as its other timers.
    m_scheduler.after(fadeOutSeconds, [panel] {
        if (panel) {
            panel->hide();
            panel->deleteLater();
        }
    });
}

void HUD::dismiss()
{
    if (m_hideWork) {
        m_scheduler.cancel(m_hideWork);
        m_hideWork = 0;
    }
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
}

void HUD::fade(QWidget* panel, qreal to, double seconds, bool closeAfter)
{
    auto* animation = new QVariantAnimation(panel);
    animation->setStartValue(panel->windowOpacity());
    animation->setEndValue(to);
    animation->setDuration(int(seconds * 1000));
    QObject::connect(animation, &QVariantAnimation::valueChanged, panel,
                     [panel](const QVariant& value) { panel->setWindowOpacity(value.toReal()); });
    if (closeAfter)
        QObject::connect(animation, &QVariantAnimation::finished, panel, &QWidget::hide);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Lexmond
