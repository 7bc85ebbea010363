#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <optional>

class QPainter;

namespace Inkwen {

// The words of a text mark laid out in lines, measured in pixels of the
// picture, with the one pinned interface font (Inter). Boxes, drawn words and
// the typing box all measure with it, so they agree.
class TextLayout {
public:
    // Font size in pixels; any fraction is kept.
    TextLayout(const QString& text, double size, QFont::Weight weight = QFont::DemiBold,
               std::optional<QColor> color = std::nullopt);

    // The text split at every kind of line break (CR LF counted once); empty
    // lines are kept.
    static QStringList splitLines(const QString& text);
    // The pinned font at a size in pixels, for a paint device of the given
    // logical dots per inch (so a point is a pixel at 72).
    static QFont font(double size, QFont::Weight weight, double dpi = 72);

    const QStringList& lines() const { return m_lines; }
    double ascent() const { return m_ascent; }
    double lineHeight() const { return m_lineHeight; }
    QSizeF size() const { return m_size; }

    // Draws every line with the box's top-left at the point; the baseline of
    // line i lies ascent + i × lineHeight below it.
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    QStringList m_lines;
    double m_fontSize = 1;
    QFont::Weight m_weight;
    std::optional<QColor> m_color;
    double m_ascent = 0;
    double m_lineHeight = 0;
    QSizeF m_size;
};

} // namespace Inkwen
