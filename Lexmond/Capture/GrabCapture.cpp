#include "Lexmond/Capture/GrabCapture.h"

#include "Platform/Geometry/YFlip.h"

#include <QGuiApplication>
#include <QScreen>

namespace Lexmond {

std::variant<QImage, CaptureError> GrabCapture::capture(const ScreenSelection& selection,
                                                        const QList<Platform::FrozenScreen>& screens)
{
    for (const Platform::FrozenScreen& screen : screens) {
        if (screen.displayId != selection.displayID)
            continue;
        const QRect pixels = selection.pixelRect(screen.picture.width(), screen.picture.height());
        if (pixels.isEmpty())
            return CaptureError::emptySelection;
        QImage cut = screen.picture.copy(pixels);
        cut.setDevicePixelRatio(1);  // the reader works in pixels
        return cut;
    }
    return CaptureError::displayNotFound;
}

QRectF GrabCapture::bottomUp(const QRectF& qtFrame, qreal mainScreenHeight)
{
    return Platform::YFlip::rect(qtFrame, mainScreenHeight);
}

qreal GrabCapture::mainScreenHeight()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0;
}

} // namespace Lexmond
