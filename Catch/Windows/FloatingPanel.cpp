#include "Catch/Windows/FloatingPanel.h"

#include "Platform/X11/InputRegion.h"

#include <QGuiApplication>
#include <QWindow>

namespace Catch {

FloatingPanel::FloatingPanel(QWidget* content, const QSize& size)
    // Out of the window manager's hands: it would place the panel below a
    // desktop bar, take a moment to frame it, and might focus it.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Kesp"));
    resize(size);
    m_content->setParent(this);
    m_content->setGeometry(0, 0, size.width(), size.height());
}

void FloatingPanel::prepare()
{
    if (isVisible())
        return;
    move(parking);
    // Out of sight nothing needs drawing: the content is first painted when
    // the panel first comes on screen, so what it draws with (the vision
    // module's blur) is not loaded while the program starts.
    if (!m_orderedIn)
        m_content->setUpdatesEnabled(false);
    show();
}

void FloatingPanel::place(const QRectF& frame)
{
    m_frame = frame.toAlignedRect();
    if (m_orderedIn)
        setGeometry(m_frame);
}

void FloatingPanel::orderFront()
{
    m_content->setUpdatesEnabled(true);
    if (!isVisible())
        show();
    if (!m_orderedIn || geometry() != m_frame)
        setGeometry(m_frame);
    m_orderedIn = true;
    // Screens without stacking (offscreen drawing) have nothing to raise above.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        raise();
}

void FloatingPanel::orderOut()
{
    if (!m_orderedIn)
        return;
    m_orderedIn = false;
    move(parking);
}

void FloatingPanel::setMouseRegion(const QRect& region)
{
    if (region == m_region)
        return;
    m_region = region;
    applyRegion();
}

void FloatingPanel::setVisibleShape(const std::optional<QRegion>& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    if (m_shape && !m_shape->isEmpty())
        setMask(*m_shape);
    else
        clearMask();
}

void FloatingPanel::applyRegion()
{
    if (windowHandle() && windowHandle()->handle())
        Platform::X11::InputRegion::set(windowHandle(), m_region);
}

void FloatingPanel::showEvent(QShowEvent*)
{
    // A window made anew on show starts with an input shape of its whole area.
    applyRegion();
}

} // namespace Catch
