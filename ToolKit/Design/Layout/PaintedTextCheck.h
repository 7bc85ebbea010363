#pragma once

#include "Platform/Drawing/PaintedText.h"

#include <QRectF>
#include <QStringList>

class QWidget;

namespace ToolKit {

// The text rules for a text a painter reported: whole, or cut only where the
// painter (or its widget, through Elision::allow) says it may be; as many
// lines as it may have; inside the painter's own rectangle and its widget.
struct PaintedTextCheck {
    // What is wrong with one text painted on the widget; empty when nothing
    // is. Inside a scroll area's viewport (not bounded) a text may lie past
    // the widget's edge, where the area scrolls to it.
    static QStringList problems(const QWidget& widget, const Platform::PaintedText& text, bool bounded = true);
    // Where the text's lines land in its rectangle, as laid at its alignment.
    static QRectF ink(const Platform::PaintedText& text);
    // How many lines the text needs at its rectangle's width (1 for a one-line text).
    static int linesNeeded(const Platform::PaintedText& text);
};

} // namespace ToolKit
