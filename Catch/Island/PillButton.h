#pragma once

#include "Platform/Drawing/PaintedText.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace Catch {

// The done face's capsule button: its title in white on a faint capsule that
// brightens under the pointer. The stage does the pressing and hovering.
struct PillButton {
    static constexpr qreal height = 28;

    static QSizeF size(const QString& title, const QPaintDevice* device);
    static void paint(QPainter& painter, const QRectF& rect, const QString& title, bool hovering);
    // The title as paint() lays it in the button's rectangle.
    static Platform::PaintedText text(const QRectF& rect, const QString& title, const QPaintDevice* device);
};

} // namespace Catch
