#pragma once

#include "Inkwen/Model/Document.h"

#include <optional>

namespace Inkwen {

// Every kind of mark in every colour, thickness and size, over a light and a
// dark half of made-up private details: 1520 × 1060 pixels at two pixels a
// point, with 36 marks on each half added as an editor adds them (so the
// steps read 1, 2, 3 on the light half and 4, 5, 6 on the dark one). None
// when the picture cannot be made.
class StyleSheet {
public:
    static std::optional<Document> make();
};

} // namespace Inkwen
