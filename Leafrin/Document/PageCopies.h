#pragma once

#include "Leafrin/Bench/PageSlot.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QList>

namespace Leafrin {

// New documents made of copies of other documents' pages. Pages are copied,
// not drawn again, so their text and drawings stay as they are; the sources
// are left as they were. Pages that cannot be had are skipped.

// Every page of every document, in order.
Platform::PdfDocument merge(const QList<Platform::PdfDocument>& documents);

// The pages with these 1-based numbers, in list order, repeats included.
Platform::PdfDocument extract(const Platform::PdfDocument& document, const QList<int>& pages);

// The plan's pages in plan order, each turned by its slot's turn on top of
// its own rotation.
Platform::PdfDocument organise(const Platform::PdfDocument& document, const QList<PageSlot>& slotList);

} // namespace Leafrin
