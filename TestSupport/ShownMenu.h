#pragma once

// What a menu shows, line by line, read from what its own painter draws as
// it paints: a person's view, in which an "&" the menu took for the mark of
// a shortcut key is missing and the character after it underlined. Each line
// is its texts joined left to right (an item's title, then its keys).
#include "ToolKit/Design/Layout/DrawnText.h"

#include <QMenu>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace TestSupport {

inline QStringList shownMenu(QMenu& menu)
{
    menu.ensurePolished();
    menu.adjustSize();
    ToolKit::DrawnText drawn(menu);
    drawn.render(menu);
    struct Line {
        qreal middle;
        QList<ToolKit::DrawnText::Piece> pieces;
    };
    QList<Line> lines;
    for (const ToolKit::DrawnText::Piece& piece : drawn.texts(menu)) {
        if (piece.symbol)
            continue;
        const qreal middle = piece.box.center().y();
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& each) {
            return std::abs(each.middle - middle) < piece.box.height() / 2;
        });
        if (line == lines.end())
            lines.append({middle, {piece}});
        else
            line->pieces.append(piece);
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.middle < b.middle; });
    QStringList shown;
    for (Line& line : lines) {
        std::sort(line.pieces.begin(), line.pieces.end(), [](const auto& a, const auto& b) {
            return a.box.left() < b.box.left();
        });
        QString text;
        for (const ToolKit::DrawnText::Piece& piece : line.pieces)
            text += piece.text;
        shown << text;
    }
    return shown;
}

} // namespace TestSupport
