#include "CatchApp/SelfTest/AppChecks.h"

#include "Platform/Drawing/AlphaThreshold.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/Layer.h"
#include "Platform/Drawing/PlainBlur.h"
#include "Platform/Files/SavedFile.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace CatchApp {
namespace {

constexpr int kSide = 1024;
const QRectF kCanvas(0, 0, kSide, kSide);
const QRectF kBody(100, 100, 824, 824);
constexpr qreal kBodyRadius = 185;
const QPointF kBulb(512, 640);
constexpr qreal kBulbRadius = 158;

QColor rgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(r, g, b, a); }
QColor mint(double a = 1) { return rgb(0.26, 0.94, 0.81, a); }
QColor teal() { return rgb(0.07, 0.71, 0.61); }
QColor deepTeal(double a = 1) { return rgb(0.01, 0.33, 0.29, a); }

QPainterPath dropPath()
{
    QPainterPath drop;
    drop.moveTo(512, 296);
    drop.cubicTo(551.5, 416.4, 670, 497.8, 670, 640);
    drop.cubicTo(670, 727.2634, 599.2634, 798, 512, 798);
    drop.cubicTo(424.7366, 798, 354, 727.2634, 354, 640);
    drop.cubicTo(354, 497.8, 472.5, 416.4, 512, 296);
    drop.closeSubpath();
    return drop;
}

// The window icon is drawn as the program starts: its blurs are libvips's,
// which is already loaded, so that the icon never opens the vision module
// (OpenCV) before a picture needs it.
QImage blur(const QImage& image, qreal radius) { return Platform::PlainBlur::gaussian(image, radius); }

// Draws into a layer over the whole canvas, blurs it and lays it down.
void blurred(QPainter& onto, qreal radius, const std::function<void(QPainter&)>& draw)
{
    Platform::Layer layer(kCanvas, 1.0);
    draw(layer.painter());
    layer.end();
    layer.setImage(blur(layer.image(), radius));
    layer.drawOnto(onto);
}

void body(QPainter& painter)
{
    const QPainterPath shape = Platform::ContinuousCorners::path(kBody, kBodyRadius);
    // The shadow: the body's shape in black at 0.35, blurred by 18 and moved 12 down.
    blurred(painter, 18, [&shape](QPainter& p) { p.fillPath(shape.translated(0, 12), QColor::fromRgbF(0, 0, 0, 0.35)); });

    QLinearGradient fill(kBody.topLeft(), kBody.bottomLeft());
    fill.setColorAt(0, rgb(0.17, 0.21, 0.20));
    fill.setColorAt(1, rgb(0.035, 0.055, 0.055));
    painter.fillPath(shape, fill);

    const QPointF glowCentre(kBody.left() + 0.5 * kBody.width(), kBody.top() + 0.6553398058252428 * kBody.height());
    QRadialGradient glow(glowCentre, 380);
    glow.setColorAt(0, mint(0.3));
    glow.setColorAt(0.5, mint(0.07));
    glow.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, glow);

    QLinearGradient rim(kBody.topLeft(), kBody.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.18));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.03));
    Platform::ContinuousCorners::innerBorder(painter, kBody, kBodyRadius, 4, rim);
}

// The notch, a neck and the drop, blurred and cut at half opacity into one white silhouette.
QImage goo()
{
    Platform::Layer layer(kCanvas, 1.0);
    QPainter& p = layer.painter();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(Platform::ContinuousCorners::path(QRectF(332, 30, 360, 190), 54));
    p.drawEllipse(QRectF(470, 184, 84, 74));
    p.drawEllipse(QRectF(498, 236, 28, 90));
    p.drawPath(dropPath());
    layer.end();
    return Platform::AlphaThreshold::apply(blur(layer.image(), 16), 0.5, Qt::white);
}

void dropCanvas(QPainter& painter)
{
    QRadialGradient shade(kBulb + QPointF(-34, -46), kBulbRadius * 1.3);
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(0.5, Qt::transparent);
    shade.setColorAt(1, deepTeal(0.9));
    painter.fillPath(dropPath(), shade);

    blurred(painter, 14, [](QPainter& p) {
        // Angles grow from +x towards +y: the arc runs below the bulb's centre.
        QPainterPath arc;
        const qreal r = kBulbRadius - 28;
        for (int step = 0; step <= 124 * 4; ++step) {
            const qreal angle = (28.0 + step / 4.0) * M_PI / 180.0;
            const QPointF at(kBulb.x() + r * std::cos(angle), kBulb.y() + r * std::sin(angle));
            step == 0 ? arc.moveTo(at) : arc.lineTo(at);
        }
        p.strokePath(arc, QPen(mint(0.95), 22, Qt::SolidLine, Qt::FlatCap));
    });
    blurred(painter, 7, [](QPainter& p) {
        p.setPen(QPen(mint(0.32), 8, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(372, 214), QPointF(652, 214));
    });
    blurred(painter, 8, [](QPainter& p) {
        QTransform place;
        place.translate(426, 562);
        place.rotate(45);
        p.setTransform(place, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.62));
        p.drawEllipse(QRectF(-26, -54, 52, 108));
    });
    blurred(painter, 2.5, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.85));
        p.drawEllipse(QRectF(462, 470, 24, 18));
    });
}

void artwork(QPainter& painter)
{
    painter.save();
    painter.setClipPath(Platform::ContinuousCorners::path(kBody, kBodyRadius));

    blurred(painter, 26, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(mint(0.26));
        p.drawEllipse(QRectF(362, 816, 300, 46));
    });

    Platform::Layer liquid(kCanvas, 1.0);
    QPainter& p = liquid.painter();
    QLinearGradient depth(QPointF(0, 0), QPointF(0, kSide));
    depth.setColorAt(0, Qt::black);
    depth.setColorAt(0.235, Qt::black);
    depth.setColorAt(0.275, deepTeal());
    depth.setColorAt(0.36, teal());
    depth.setColorAt(0.52, mint());
    depth.setColorAt(0.69, teal());
    depth.setColorAt(0.79, deepTeal());
    p.fillRect(kCanvas, depth);
    dropCanvas(p);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(kCanvas, goo());
    liquid.drawOnto(painter);
    painter.restore();
}

} // namespace

QImage AppChecks::icon()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    body(painter);
    artwork(painter);
    painter.end();
    return image;
}

bool AppChecks::writePng(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    // Written whole or not at all: a failed write leaves no half picture behind.
    return !Platform::SavedFile::write(path, png).has_value();
}

bool AppChecks::writeIcon(const QString& path) { return writePng(icon(), path); }

} // namespace CatchApp
