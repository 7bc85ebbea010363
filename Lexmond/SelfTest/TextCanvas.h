#pragma once

#include "Lexmond/Engine/Reading.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Lexmond {

// The faces the self-test draws with. Its pages name faces of another
// desktop; one table says which face of this machine stands for each.
struct Faces {
    struct Face {
        const char* name;     // as the checks name it
        const char* family;   // what this machine draws
        bool bold;
    };
    static const QList<Face>& table();
    // The font for a named face at a pixel size; none for a name not in the table.
    static std::optional<QFont> font(const QString& name, double size);
};

// A picture of drawn lines of text, as the self-test reads them back:
// 8-bit RGBA, premultiplied, sRGB, filled with its paper first.
class TextCanvas {
public:
    static QColor ink() { return QColor::fromRgbF(0.08f, 0.08f, 0.10f); }
    static QColor paper() { return Qt::white; }

    TextCanvas(int width, int height, const QColor& background);

    // One line with the top of its ascent `offset` pixels below the top edge;
    // false when the face is not in the table.
    bool line(const QString& text, const QString& face, double size, const QColor& colour, double x, double offset);
    // Lines one under another, 1.2 line heights apart; answers the offset
    // after the last one.
    double stack(const QStringList& lines, const QString& face, double size, const QColor& colour, double x, double offset);
    void picture(const QImage& image, const QPointF& at);

    const QImage& image() const { return m_image; }

    // Ascent + descent + leading of the face at the size.
    static double lineHeight(const QString& face, double size);
    static double textWidth(const QString& text, const QString& face, double size);
    // Greedy word wrap at the width; a word wider than the width gets a line of its own.
    static QStringList wrap(const QString& paragraph, const QString& face, double size, double width);

    // The picture read with the closer look allowed, in reading order, one
    // line per line; "<recognition failed>" when the reading fails.
    static QString readBack(const QImage& picture, std::optional<Reading>* reading = nullptr);
    static QString failedText() { return QStringLiteral("<recognition failed>"); }

private:
    QImage m_image;
};

} // namespace Lexmond
