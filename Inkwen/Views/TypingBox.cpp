/*
 * Strips a plain text edit of its frame, wrapping, scroll bars and margin, so that one line and a
 * caret are enough as its smallest size.
 */
#include "Inkwen/Views/TypingBox.h"

#include <QFontMetricsF>

#include <cmath>

namespace Inkwen {

TypingBox::TypingBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
}

QSize TypingBox::minimumSizeHint() const
{
    // Line spacing can be fractional; rounding up keeps the line from being clipped.
    return {cursorWidth(), static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

} // namespace Inkwen
