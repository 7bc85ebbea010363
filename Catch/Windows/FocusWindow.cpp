#include "Catch/Windows/FocusWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>

namespace Catch {

FocusWindow::FocusWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setWindowTitle(QStringLiteral("Kesp"));
    resize(size);
    setWindowOpacity(0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setWindowOpacity(value.toDouble()); });
}

void FocusWindow::place(const QRectF& screen)
{
    move(int(screen.center().x() - size.width() / 2.0), int(screen.top()));
}

void FocusWindow::orderFront()
{
    if (!isVisible())
        show();
    // Screens without stacking (offscreen drawing) have nothing to raise above.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        raise();
}

void FocusWindow::orderOut() { hide(); }

void FocusWindow::fade(bool in)
{
    m_target = in ? 1.0 : 0.0;
    m_fade.stop();
    m_fade.setStartValue(windowOpacity());
    m_fade.setEndValue(m_target);
    m_fade.setDuration(in ? 300 : 200);
    m_fade.start();
}

QImage FocusWindow::shade(const QSize& of)
{
    QImage image(of, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPointF centre(of.width() / 2.0, 170);
    const qreal radius = std::min(of.height() * 1.6, qreal(of.width())) / 2;
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, QColor(0, 0, 0, 191));
    gradient.setColorAt(0.45, QColor(0, 0, 0, 89));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    // Nothing beyond the circle's edge.
    gradient.setSpread(QGradient::PadSpread);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
    return image;
}

void FocusWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, shade(QWidget::size()));
}

} // namespace Catch
