#pragma once

#include "CatchApp/Film/Desk/DeskItem.h"
#include "CatchApp/Film/Desk/Delivered.h"

#include <QList>
#include <QSet>
#include <QUrl>

#include <optional>

namespace CatchApp {

// Everything on the film's desk that changes from frame to frame.
struct DeskState {
    QSet<QUrl> selected;
    bool hover = false;  // a carried file is over the destination's drop area
    std::optional<Delivered> delivered;
    QList<DeskItem> made;  // files a job produced, shown after the layout's items

    // Whether the desk must be drawn again: names, sizes, pictures, icons and
    // `extra` do not count; the delivered progress and the made files' order do.
    friend bool operator==(const DeskState& a, const DeskState& b);
};

} // namespace CatchApp
