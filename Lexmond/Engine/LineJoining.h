#pragma once

#include "Lexmond/Engine/JoinMode.h"
#include "Lexmond/Engine/TextFragment.h"
#include "Lexmond/Engine/TextLine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Lexmond {

// Turning the fragments of a grab into the copied text. The smart way
// rebuilds paragraphs inside each block from the geometry of its lines: a
// blank line where the gap is clearly larger than the block's usual spacing;
// a line break where the text size changes, a list item starts, or the line
// before stopped short although the next word would have fitted; otherwise
// a space, with words hyphenated at a line end mended and no space between
// two CJK characters. All functions are pure.

// The text of the fragments in the given way; empty when there are no lines.
QString assemble(const QList<TextFragment>& fragments, JoinMode mode, bool columns);
// The number of lines in the reading order, whatever the join mode.
int lineCount(const QList<TextFragment>& fragments, bool columns);
// The texts of all lines, block after block, top to bottom.
QStringList flatten(const Layout& layout);
// The next line joined onto the text so far.
QString joinWrapped(const QString& text, const QString& next);
// Every line of every block joined as one paragraph.
QString paragraph(const Layout& layout);
// One block rebuilt into paragraphs.
QString smartJoin(const Block& block);
// True for "• item", "2. item", "10) item", "b) item".
bool startsListItem(const QString& text);
// True when the text's first character is an ideograph, kana, CJK
// punctuation or a full-width form.
bool isCJK(const QString& text);

} // namespace Lexmond
