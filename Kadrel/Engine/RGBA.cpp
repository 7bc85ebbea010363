#include "Kadrel/Engine/RGBA.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Kadrel {
namespace {

int byteOf(double component)
{
    if (!(component > 0))
        return 0;
    return int(std::round(std::min(component, 1.0) * 255));
}

bool isTrimmed(QChar c) { return c == u'#' || c.isSpace(); }

} // namespace

QString RGBA::hex() const
{
    return QString::asprintf("#%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b));
}

RGBA RGBA::fromHex(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmed(text.at(from)))
        ++from;
    while (to > from && isTrimmed(text.at(to - 1)))
        --to;
    const QStringView digits = QStringView(text).mid(from, to - from);
    if (digits.size() != 6)
        return midGrey();
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // toUInt accepts a sign or "0x"; a colour is six plain digits.
    const bool plain = std::all_of(digits.begin(), digits.end(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; });
    if (!ok || !plain)
        return midGrey();
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1};
}

RGBA RGBA::fromColor(const QColor& color)
{
    if (!color.isValid())
        return midGrey();
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor RGBA::toColor() const
{
    const auto held = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.5; };
    return QColor::fromRgbF(float(held(r)), float(held(g)), float(held(b)), float(held(a)));
}

} // namespace Kadrel
