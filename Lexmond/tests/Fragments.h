#pragma once

#include "Lexmond/Engine/TextFragment.h"

#include <QList>
#include <QString>

#include "QtPrinting.h"

// Fragments placed by hand, in pixels of an imagined picture.
inline Lexmond::TextFragment fragment(const QString& text, double x, double y, double width, double height)
{
    return {text, QRectF(x, y, width, height)};
}

// Texts of every line of a layout, block by block.
template <typename Layout>
QList<QStringList> textsOf(const Layout& layout)
{
    QList<QStringList> blocks;
    for (const auto& block : layout) {
        QStringList lines;
        for (const auto& line : block)
            lines.append(line.text);
        blocks.append(lines);
    }
    return blocks;
}
