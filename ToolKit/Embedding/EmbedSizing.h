#pragma once

#include <QSizeF>

namespace ToolKit {

// How a host measures a view it embeds: the size the view wants when it is
// offered a size. A view that takes all the space it is given answers the
// offer, and never less than its least size.
class EmbedSizing {
public:
    virtual ~EmbedSizing() = default;
    virtual QSizeF sizeThatFits(const QSizeF& proposed) const = 0;
};

} // namespace ToolKit
