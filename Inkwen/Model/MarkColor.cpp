/*
 * A constant table gives each colour its raw name, its RGB value and a light flag, and the
 * functions read from that row. The label is derived from the raw name, the QColor from the packed
 * value, and the contrast colour from the flag.
 */
#include "Inkwen/Model/MarkColor.h"

#include "Platform/Settings/RawTable.h"

#include <QColorSpace>

using Platform::RawTable;

namespace Inkwen {
namespace {

struct ColorFacts {
    MarkColor value;
    const char* raw;
    quint32 rgb;
    // Set by hand rather than computed from rgb, so a changed colour value needs this checked too;
    // contrast depends on it.
    bool light;
};

constexpr ColorFacts kMarkColors[] = {
    {MarkColor::red, "red", 0xFF3B30, false},       {MarkColor::orange, "orange", 0xFF9500, true},
    {MarkColor::yellow, "yellow", 0xFFCC00, true},  {MarkColor::green, "green", 0x28B94A, true},
    {MarkColor::blue, "blue", 0x007AFF, false},     {MarkColor::purple, "purple", 0xAF52DE, false},
    {MarkColor::black, "black", 0x111111, false},   {MarkColor::white, "white", 0xFFFFFF, true},
};
static_assert(RawTable::listsEveryCase(kMarkColors));

const ColorFacts& facts(MarkColor color) { return RawTable::entry(kMarkColors, color); }

} // namespace

const QList<MarkColor>& MarkColors::all()
{
    static const QList<MarkColor> colors = RawTable::values(kMarkColors);
    return colors;
}

QString MarkColors::rawValue(MarkColor color) { return RawTable::raw(kMarkColors, color); }

std::optional<MarkColor> MarkColors::fromRawValue(const QString& raw) { return RawTable::from(kMarkColors, raw); }

QString MarkColors::label(MarkColor color)
{
    QString raw = rawValue(color);
    // Indexing the first character requires that no raw name in the table is empty.
    raw[0] = raw[0].toUpper();
    return raw;
}

quint32 MarkColors::rgb(MarkColor color) { return facts(color).rgb; }
bool MarkColors::isLight(MarkColor color) { return facts(color).light; }

QColor MarkColors::color(MarkColor color, double alpha)
{
    const quint32 value = rgb(color);
    // Each byte is shifted down and scaled to 0 to 1: 0xFF9500 gives red 255/255, green 149/255
    // and blue 0. The alpha must lie in 0 to 1 as well, or fromRgbF returns an invalid colour.
    QColor result = QColor::fromRgbF(float(((value >> 16) & 0xFF) / 255.0), float(((value >> 8) & 0xFF) / 255.0),
                                     float((value & 0xFF) / 255.0), float(alpha));
    return result;
}

MarkColor MarkColors::contrast(MarkColor color) { return isLight(color) ? MarkColor::black : MarkColor::white; }

} // namespace Inkwen
