#include "ToolKit/Design/Frost/Frost.h"

#include "ToolKit/Design/Theme/ThemeStore.h"

#include "Platform/Symbols/SymbolTable.h"

#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace ToolKit {
namespace {

const QString kDefaultFamily = QStringLiteral("Inter");

// Rounded families worth taking when one is installed; Debian ships none by
// default, so the rounded design usually falls back to the default family.
const QStringList kRoundedFamilies{
    QStringLiteral("Nunito"),
    QStringLiteral("M PLUS Rounded 1c"),
    QStringLiteral("Varela Round"),
    QStringLiteral("Comfortaa"),
};

// A Material Icons glyph fills less of its em square than a system symbol of
// the same text size fills of its line; this brings the two to one look.
constexpr qreal kSymbolScale = 1.25;

} // namespace

QString Frost::hexOf(Token token, const Theme& theme)
{
    switch (token) {
    case Token::ink:
        return theme.background.value(0, QStringLiteral("#000000"));
    case Token::text:
        return theme.text;
    case Token::secondary:
        return theme.textSecondary;
    case Token::tertiary:
        return theme.textTertiary;
    case Token::surface:
        return theme.surface;
    case Token::surfaceRaised:
        return theme.surfaceRaised;
    case Token::well:
        return theme.well;
    case Token::border:
    case Token::fillStrong:
        return theme.border;
    case Token::borderStrong:
        return theme.borderStrong;
    case Token::accent:
        return theme.accent;
    case Token::onAccent:
        return theme.onAccent;
    case Token::selected:
        return theme.selected;
    case Token::onSelected:
        return theme.onSelected;
    case Token::success:
        return theme.success;
    case Token::warning:
        return theme.warning;
    case Token::danger:
        return theme.danger;
    }
    return QString();
}

QColor Frost::resolve(Token token)
{
    ThemeStore& store = ThemeStore::shared();
    return store.color(hexOf(token, store.current()));
}

QColor Frost::color(std::uint32_t rgb)
{
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QColor Frost::vivid(std::uint32_t)
{
    return accent();
}

QColor Frost::faded(QColor color, qreal opacity)
{
    color.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0, 1.0));
    return color;
}

QColor Frost::mix(const QColor& from, const QColor& to, qreal amount)
{
    const float t = float(std::clamp<qreal>(amount, 0, 1));
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    const auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

Theme Frost::theme() { return ThemeStore::shared().current(); }
bool Frost::isDark() { return theme().isDark(); }
const Design& Frost::design() { return ThemeStore::shared().design(); }

QFont::Weight Frost::weightOf(const QString& text)
{
    if (text == u"bold")
        return QFont::Bold;
    if (text == u"semibold")
        return QFont::DemiBold;
    if (text == u"medium")
        return QFont::Medium;
    return QFont::Normal;
}

const Design::TextStyle& Frost::styleOf(const Design& design, FrostText style)
{
    switch (style) {
    case FrostText::display:
        return design.display;
    case FrostText::title:
        return design.title;
    case FrostText::headline:
        return design.headline;
    case FrostText::body:
        return design.body;
    case FrostText::bodyStrong:
        return design.bodyStrong;
    case FrostText::label:
        return design.label;
    case FrostText::detail:
        return design.detail;
    case FrostText::caption:
        return design.caption;
    case FrostText::micro:
        return design.micro;
    }
    return design.body;
}

QString Frost::fontFamily(bool rounded)
{
    if (!rounded)
        return kDefaultFamily;
    static QString family;
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : kRoundedFamilies) {
            if (installed.contains(candidate)) {
                family = candidate;
                return;
            }
        }
        family = kDefaultFamily;
    });
    return family;
}

QFont Frost::font(FrostText style, std::optional<QFont::Weight> weight)
{
    return font(design(), style, weight);
}

QFont Frost::font(const Design& design, FrostText style, std::optional<QFont::Weight> weight)
{
    const Design::TextStyle& text = styleOf(design, style);
    QFont font(fontFamily(design.fontDesign == u"rounded"));
    // Logical pixels: a point of the design is one device-independent pixel.
    font.setPixelSize(std::max(1, qRound(text.size)));
    font.setWeight(weight.value_or(weightOf(text.weight)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void Frost::drawSymbol(const QString& name, QPainter& painter, const QRectF& rect, qreal size, const QColor& color)
{
    Platform::SymbolTable::shared().draw(painter, name, rect, size * kSymbolScale, color);
}

qreal Frost::symbolSide(qreal size)
{
    return size * kSymbolScale;
}

void Frost::style(QWidget* window)
{
    follow(window);
}

void Frost::follow(QWidget* window)
{
    ThemeStore::shared().follow(window);
}

} // namespace ToolKit
