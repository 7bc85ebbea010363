#pragma once

#include "Lexmond/Engine/Gutter.h"
#include "Lexmond/Engine/TextFragment.h"
#include "Lexmond/Engine/TextLine.h"

#include <QList>
#include <optional>

namespace Lexmond {

// Reading order: fragments grouped into lines and lines into blocks, with
// the left column of a page read before the right one while lines that run
// across the gutter (headings, full-width text, footers) keep their place.
// Rows that line up across a gap, as in a table or on a receipt, stay whole
// unless both sides read like running text. Every sort is stable and
// ascending; all functions are pure.
//
// h, the line height, is the median fragment height of the whole grab; it
// is worked out once and passed down through every level of splitting.

// The layout of a grab; without column detection no gutter is sought.
Layout orderBlocks(const QList<TextFragment>& fragments, bool columns);
// Splits at a gutter while depth is at most 2; otherwise one block.
Layout layoutBlocks(const QList<TextFragment>& fragments, int depth, double lineHeight);
// The fragments left of the gutter's centre, then those right of it, each
// laid out one level deeper.
Layout splitAtGutter(const QList<TextFragment>& fragments, int depth, double gutterX, double lineHeight);
// The widest empty vertical band that has text on both sides, if any.
std::optional<Gutter> findGutter(const QList<TextFragment>& fragments, double lineHeight);
// The share of the first list whose fragments have a partner in the second
// list at the same height (centres less than 0.3 h apart).
double rowMatchShare(const QList<TextFragment>& first, const QList<TextFragment>& second, double lineHeight);
// True when the fragments' median word count is at least 3 or their median
// length at least 16 characters.
bool looksLikeProse(const QList<TextFragment>& fragments);
// The fragments as lines, top to bottom.
Block groupIntoLines(const QList<TextFragment>& fragments);
// One line of fragments: left to right, single-spaced, boxes united.
TextLine makeLine(const QList<TextFragment>& fragments);
// The element at n / 2 of the sorted values (the upper middle for an even
// count); 0 for none.
double median(QList<double> values);

} // namespace Lexmond
