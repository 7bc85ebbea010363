#include "Platform/Capture/MemoryScreenCapture.h"

#include <QPainter>

namespace Platform {

void MemoryScreenCapture::freeze(std::function<void(QList<FrozenScreen>)> done)
{
    ++m_freezeCount;
    done(m_freezes ? m_screens : QList<FrozenScreen>());
}

void MemoryScreenCapture::capture(CaptureMode mode, QWidget* parent, std::function<void(CaptureOutcome)> done)
{
    Q_UNUSED(parent);
    m_requests.append(mode);
    done(m_reason.isEmpty() ? m_outcome : CaptureOutcome::failed(m_reason));
}

FrozenScreen MemoryScreenCapture::plainScreen(const QRect& frame, qreal scale, quint32 displayId)
{
    FrozenScreen screen;
    screen.displayId = displayId;
    screen.name = QStringLiteral("screen-%1").arg(displayId);
    screen.frame = frame;
    screen.scale = scale;
    screen.picture = QImage(QSize(qRound(frame.width() * scale), qRound(frame.height() * scale)), QImage::Format_RGB32);
    screen.picture.fill(QColor(236, 240, 244));
    QPainter painter(&screen.picture);
    painter.setPen(QColor(180, 190, 200));
    for (int x = 0; x < screen.picture.width(); x += 40)
        painter.drawLine(x, 0, x, screen.picture.height());
    painter.end();
    screen.picture.setDevicePixelRatio(scale);
    return screen;
}

} // namespace Platform
