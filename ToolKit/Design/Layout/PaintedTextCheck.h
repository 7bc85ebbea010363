#pragma once

#include "ToolKit/Design/Layout/DrawnText.h"
#include "Platform/Drawing/PaintedText.h"

#include <QList>
#include <QRectF>
#include <QStringList>

class QWidget;

namespace ToolKit {

// The text rules for a text a painter reported: whole, or cut only where the
// painter (or its widget, through Elision::allow) says it may be; as many
// lines as it may have; inside the painter's own rectangle and its widget.
struct PaintedTextCheck {
    // What is wrong with one text painted on the widget; empty when nothing
    // is. Inside a scroll area's viewport (not bounded), or on content that
    // pans (PaintedText::scrolls), a text may lie past the widget's edge,
    // where the content scrolls to it.
    static QStringList problems(const QWidget& widget, const Platform::PaintedText& text, bool bounded = true);
    // Where the text's lines land in its rectangle, as laid at its alignment.
    static QRectF ink(const Platform::PaintedText& text);
    // How many lines the text needs at its rectangle's width (1 for a one-line text).
    static int linesNeeded(const Platform::PaintedText& text);
    // Texts one painter laid over each other: each pair whose lines land on
    // the same place. A text reported twice in one place is drawn once.
    static QStringList overlaps(const QList<Platform::PaintedText>& texts);
    // A text cut by design with room to spare: cut to its rectangle while
    // the painter's rectangle (or the widget) leaves free room beside it,
    // level with it and clear of what else is drawn there (taken), that
    // would show more of it. Empty when it is whole, or has no such room.
    static QString cutWithRoom(const QWidget& widget, const Platform::PaintedText& text, const QList<QRectF>& taken,
                               bool bounded = true);
    // Texts a painter drew without reporting them, so no rule could look at
    // them: each drawn text (or piece of one: a line, a run of one look,
    // what an ellipsis left) must be part of a text reported on its widget,
    // or of the words the check reads from the widget itself (ownWords: a
    // label's, a button's, a field's). Symbols are no words.
    static QStringList unreported(const QList<DrawnText::Piece>& drawn, const QList<Platform::PaintedText>& reported,
                                  const QStringList& ownWords);
    // Whether a drawn piece is part of a whole text.
    static bool partOf(const QString& piece, const QString& whole);
};

} // namespace ToolKit
