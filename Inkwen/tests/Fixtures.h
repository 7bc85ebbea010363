#pragma once

#include "Inkwen/Model/Mark.h"
#include "Inkwen/Picture/Picture.h"

#include <QColor>
#include <QPainter>

namespace InkwenTest {

// A picture of one colour, or with a drawing on it, at a unit.
inline Inkwen::Picture picture(int width, int height, double unit = 1, QColor fill = QColor(128, 128, 128))
{
    QImage image(width, height, Inkwen::Picture::format);
    image.fill(fill);
    return Inkwen::Picture{Inkwen::Picture::nextID(), image, unit, fill.alpha() == 255};
}

inline Inkwen::Mark mark(Inkwen::MarkKind kind, QList<QPointF> points, QString text = {}, double size = 0)
{
    Inkwen::Mark m;
    m.kind = kind;
    m.style = Inkwen::MarkStyle::standard(kind);
    m.points = std::move(points);
    m.text = std::move(text);
    m.size = size;
    return m;
}

// One mark of a kind with sensible points, for tests that need every kind.
inline Inkwen::Mark sample(Inkwen::MarkKind kind)
{
    using Inkwen::MarkKind;
    switch (kind) {
    case MarkKind::text: return mark(kind, {{20, 20}}, QStringLiteral("Hi"), 20);
    case MarkKind::step: return mark(kind, {{50, 50}}, {}, 15);
    case MarkKind::pen: return mark(kind, {{10, 10}, {20, 30}, {40, 35}});
    default: return mark(kind, {{10, 10}, {60, 40}});
    }
}

} // namespace InkwenTest
