#pragma once

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>

class QPainter;

namespace Platform {

// Symbol pictures by their names ("tray.full.fill", "chevron.down"), drawn as
// glyphs of the Material Icons font through one table,
// Resources/Symbols/symbols.json. An unknown name draws a neutral glyph.
class SymbolTable {
public:
    static const SymbolTable& shared();

    // A table read from a symbols.json file (tests); empty when it cannot be read.
    explicit SymbolTable(const QString& jsonPath);

    bool contains(const QString& name) const { return m_glyphs.contains(name); }
    // The glyph's character, or the neutral glyph's for an unknown name.
    QString glyph(const QString& name) const;
    QStringList names() const { return m_glyphs.keys(); }

    // Draws the symbol centred in the rectangle, `size` pixels tall.
    void draw(QPainter& painter, const QString& name, const QRectF& rect, qreal size, const QColor& color) const;
    // The icon font's family, or empty when the font is not installed.
    static QString fontFamily();

private:
    QHash<QString, QString> m_glyphs;
};

} // namespace Platform
