#include "Platform/Pasteboard/DragOffer.h"

#include "Platform/X11/X11DragOffer.h"
#include "Platform/X11/XcbAtoms.h"

namespace Platform {

std::unique_ptr<DragOffer> DragOffer::follow(Qt::DropActions offered, Rule rule)
{
    if (xcb_connection_t* connection = X11::qtConnection())
        return std::make_unique<X11::X11DragOffer>(connection, offered, std::move(rule));
    return std::make_unique<DragOffer>();
}

} // namespace Platform
