#include "Platform/Drawing/RoundedFont.h"

#include "Platform/Drawing/PixelFont.h"

namespace Platform {

QString RoundedFont::family(QFont::Weight weight)
{
    // Light, Regular and Bold share the family "Quicksand"; Medium stands
    // alone, and fontconfig does not reach it by weight.
    if (weight >= QFont::Medium && weight < QFont::DemiBold)
        return QStringLiteral("Quicksand Medium");
    return QStringLiteral("Quicksand");
}

QFont RoundedFont::make(qreal pixels, QFont::Weight weight, const QPaintDevice* device)
{
    const QString name = family(weight);
    // The medium family has one face: ask for its own weight so it is not
    // passed over for a synthetic one.
    const QFont::Weight asked = name == QStringLiteral("Quicksand Medium") ? QFont::Normal : weight;
    QFont font = PixelFont::make(name, pixels, asked, device);
    // Without the face installed the text still shows, in a plain sans.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace Platform
