#pragma once

#include "ToolKit/Design/Frost/FrostText.h"
#include "ToolKit/Design/Theme/Design.h"
#include "ToolKit/Design/Theme/Theme.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;
class QWidget;

namespace ToolKit {

// The names under which every view asks for a colour, a font, a radius or a
// spacing. Nothing is copied at start: each call reads the theme store, so a
// theme change shows at the next draw.
struct Frost {
    // The colour tokens. A token names a field of the theme, not a colour, so
    // the same token draws the new theme's colour after a switch. Hairline is
    // the border token itself and fill the raised surface itself; fillStrong
    // is a token of its own that reads the border colour.
    enum class Token {
        ink,
        text,
        secondary,
        tertiary,
        surface,
        surfaceRaised,
        well,
        border,
        borderStrong,
        accent,
        onAccent,
        selected,
        onSelected,
        success,
        warning,
        danger,
        fillStrong,
        hairline = border,
        fill = surfaceRaised,
    };

    // The colour text a token reads in a theme ("#000000" for the ink of a
    // theme without background colours).
    static QString hexOf(Token token, const Theme& theme);
    // The token's colour in the current theme, through the store's cache.
    static QColor resolve(Token token);

    static QColor ink() { return resolve(Token::ink); }
    static QColor text() { return resolve(Token::text); }
    static QColor secondary() { return resolve(Token::secondary); }
    static QColor tertiary() { return resolve(Token::tertiary); }
    static QColor surface() { return resolve(Token::surface); }
    static QColor surfaceRaised() { return resolve(Token::surfaceRaised); }
    static QColor well() { return resolve(Token::well); }
    static QColor border() { return resolve(Token::border); }
    static QColor borderStrong() { return resolve(Token::borderStrong); }
    static QColor hairline() { return resolve(Token::hairline); }
    static QColor fill() { return resolve(Token::fill); }
    static QColor fillStrong() { return resolve(Token::fillStrong); }
    static QColor accent() { return resolve(Token::accent); }
    static QColor onAccent() { return resolve(Token::onAccent); }
    static QColor selected() { return resolve(Token::selected); }
    static QColor onSelected() { return resolve(Token::onSelected); }
    static QColor success() { return resolve(Token::success); }
    static QColor warning() { return resolve(Token::warning); }
    static QColor danger() { return resolve(Token::danger); }

    // An opaque colour from the three low bytes of 0xRRGGBB; the top byte is ignored.
    static QColor color(std::uint32_t rgb);
    // The accent token, whatever the tint.
    static QColor vivid(std::uint32_t tint);
    // A colour at a fraction of its own opacity.
    static QColor faded(QColor color, qreal opacity);
    // A colour part of the way from one to another (amount clamped to 0…1),
    // for colours that change along an animation.
    static QColor mix(const QColor& from, const QColor& to, qreal amount);

    // Read-through accessors of the store.
    static Theme theme();
    static bool isDark();
    static const Design& design();
    static qreal cardRadius() { return design().cardRadius; }
    static qreal controlRadius() { return design().controlRadius; }
    static qreal smallRadius() { return design().smallRadius; }
    static qreal borderWidth() { return design().borderWidth; }
    static qreal gap() { return design().gap; }
    static qreal cardPadding() { return design().cardPadding; }

    // The interface font of a text style, from the store's tokens. No weight
    // means the style's own. Sizes are logical pixels, so a picture and the
    // screen agree.
    static QFont font(FrostText style, std::optional<QFont::Weight> weight = std::nullopt);
    static QFont font(const Design& design, FrostText style, std::optional<QFont::Weight> weight = std::nullopt);
    // The weight a token text names: "bold", "semibold", "medium", else regular.
    static QFont::Weight weightOf(const QString& text);
    static const Design::TextStyle& styleOf(const Design& design, FrostText style);
    // The family of the default design (Inter), or of the rounded one: the first
    // rounded family installed, else the default family.
    static QString fontFamily(bool rounded);

    // Draws a symbol picture by name, centred in the rectangle, at the size a
    // symbol of that text size shows.
    static void drawSymbol(const QString& name, QPainter& painter, const QRectF& rect, qreal size, const QColor& color);
    // The side of the square a symbol of that size takes.
    static qreal symbolSide(qreal size);

    // Puts a window under the theme. X11 window managers draw their own title
    // bars, so the title bar is left as the desktop draws it.
    static void style(QWidget* window);
    // Puts a window or pop-up under the theme without touching anything else.
    static void follow(QWidget* window);
};

} // namespace ToolKit
