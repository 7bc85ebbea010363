#include "ToolKit/Design/Theme/HexColor.h"

namespace ToolKit {

std::optional<HexComponents> hexComponents(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    for (const QChar c : digits) {
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7f)
            return std::nullopt;
    }
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    const auto byte = [&](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    if (digits.size() == 8)
        return HexComponents{byte(24), byte(16), byte(8), byte(0)};
    return HexComponents{byte(16), byte(8), byte(0), 1.0};
}

std::optional<QColor> colorFromHexText(const QString& text)
{
    const auto components = hexComponents(text);
    if (!components)
        return std::nullopt;
    return QColor::fromRgbF(static_cast<float>(components->red), static_cast<float>(components->green),
                            static_cast<float>(components->blue), static_cast<float>(components->alpha));
}

} // namespace ToolKit
