#include "Kadrel/Engine/GradientPreset.h"

#include "Kadrel/Engine/Bitmap.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace Kadrel {
namespace {

RGBA hex(const char* text) { return RGBA::fromHex(QString::fromLatin1(text)); }

GradientPreset linear(const char* id, const char* name, double angle, QList<RGBA> stops)
{
    GradientPreset preset;
    preset.id = QString::fromLatin1(id);
    preset.name = QString::fromLatin1(name);
    preset.kind = GradientPreset::Kind::linear;
    preset.angle = angle;
    preset.stops = std::move(stops);
    return preset;
}

GradientPreset mesh(const char* id, const char* name, const char* base, QList<GradientPreset::Blob> blobs)
{
    GradientPreset preset;
    preset.id = QString::fromLatin1(id);
    preset.name = QString::fromLatin1(name);
    preset.kind = GradientPreset::Kind::mesh;
    preset.base = hex(base);
    preset.blobs = std::move(blobs);
    return preset;
}

GradientPreset::Blob blob(double x, double y, double radius, const char* color) { return {x, y, radius, hex(color)}; }

QList<GradientPreset> makeAll()
{
    return {
        linear("sunset", "Sunset", 45, {hex("#FF5E62"), hex("#FF9966")}),
        linear("ocean", "Ocean", 45, {hex("#2193B0"), hex("#6DD5ED")}),
        linear("grape", "Grape", 45, {hex("#7F53AC"), hex("#647DEE")}),
        linear("mint", "Mint", 45, {hex("#11998E"), hex("#38EF7D")}),
        linear("peach", "Peach", 60, {hex("#FFD3A5"), hex("#FD6585")}),
        linear("sky", "Sky", 90, {hex("#89F7FE"), hex("#66A6FF")}),
        linear("candy", "Candy", 30, {hex("#D53369"), hex("#E8794A"), hex("#DAAE51")}),
        linear("midnight", "Midnight", 45, {hex("#0F2027"), hex("#203A43"), hex("#2C5364")}),
        mesh("dusk", "Dusk", "#2B1055",
             {blob(0.08, 0.10, 0.55, "#FF6FD8"), blob(0.92, 0.15, 0.50, "#7597DE"), blob(0.85, 0.95, 0.55, "#FF9A5A"),
              blob(0.12, 0.92, 0.48, "#3813C2")}),
        mesh("aurora", "Aurora", "#0B1026",
             {blob(0.12, 0.18, 0.52, "#1FA2FF"), blob(0.88, 0.12, 0.48, "#7A5CFF"), blob(0.72, 0.95, 0.55, "#12D8A5"),
              blob(0.08, 0.95, 0.42, "#3B2FBF")}),
        mesh("blossom", "Blossom", "#FFE9F0",
             {blob(0.08, 0.12, 0.55, "#FF9EC4"), blob(0.92, 0.10, 0.50, "#C9A7FF"), blob(0.88, 0.92, 0.55, "#FFD08A"),
              blob(0.10, 0.92, 0.48, "#A0E7FF")}),
        mesh("lagoon", "Lagoon", "#E3FBFF",
             {blob(0.12, 0.08, 0.55, "#5EE7DF"), blob(0.92, 0.22, 0.55, "#5B8DEF"), blob(0.62, 1.00, 0.58, "#B490CA"),
              blob(0.00, 0.90, 0.45, "#7CF0C5")}),
    };
}

void drawLinear(QPainter& painter, const GradientPreset& preset, const QRectF& rect)
{
    const double theta = preset.angle * M_PI / 180;
    const QPointF direction(std::cos(theta), std::sin(theta));
    const double half = (std::abs(direction.x()) * rect.width() + std::abs(direction.y()) * rect.height()) / 2;
    const QPointF centre = rect.center();
    QLinearGradient gradient(centre - half * direction, centre + half * direction);
    gradient.setSpread(QGradient::PadSpread);
    const int count = int(preset.stops.size());
    for (int i = 0; i < count; ++i)
        gradient.setColorAt(count > 1 ? double(i) / (count - 1) : 0, preset.stops.at(i).toColor());
    painter.fillRect(rect, gradient);
}

void drawMesh(QPainter& painter, const GradientPreset& preset, const QRectF& rect)
{
    painter.fillRect(rect, preset.base.toColor());
    const double diagonal = std::hypot(rect.width(), rect.height());
    static constexpr double positions[] = {0, 0.25, 0.5, 0.75, 1};
    static constexpr double opacities[] = {1, 0.78, 0.42, 0.13, 0};
    for (const GradientPreset::Blob& blob : preset.blobs) {
        const QPointF centre(rect.left() + blob.x * rect.width(), rect.top() + blob.y * rect.height());
        const double radius = blob.radius * diagonal;
        if (!(radius > 0))
            continue;
        QRadialGradient gradient(centre, radius);
        // Past the end circle nothing is drawn: the last stop is clear and
        // the pad spread keeps it so.
        for (int i = 0; i < 5; ++i) {
            RGBA c = blob.color;
            c.a = opacities[i];
            gradient.setColorAt(positions[i], c.toColor());
        }
        painter.fillRect(rect, gradient);
    }
}

} // namespace

const QList<GradientPreset>& GradientPreset::all()
{
    static const QList<GradientPreset> presets = makeAll();
    return presets;
}

const GradientPreset& GradientPreset::named(const QString& id)
{
    for (const GradientPreset& preset : all())
        if (preset.id == id)
            return preset;
    return all().first();
}

bool GradientPreset::exists(const QString& id)
{
    for (const GradientPreset& preset : all())
        if (preset.id == id)
            return true;
    return false;
}

void GradientPreset::draw(QPainter& painter, const QRectF& rect) const
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    if (kind == Kind::linear)
        drawLinear(painter, *this, rect);
    else
        drawMesh(painter, *this, rect);
    painter.restore();
}

const QHash<QString, QImage>& GradientPreset::thumbnails()
{
    static const QHash<QString, QImage> table = [] {
        QHash<QString, QImage> made;
        for (const GradientPreset& preset : all()) {
            QImage picture = Bitmap::make(thumbnailWidth, thumbnailHeight);
            if (picture.isNull())
                continue;
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            preset.draw(painter, QRectF(0, 0, thumbnailWidth, thumbnailHeight));
            painter.end();
            made.insert(preset.id, picture);
        }
        return made;
    }();
    return table;
}

} // namespace Kadrel
