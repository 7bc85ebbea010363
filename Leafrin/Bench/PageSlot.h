#pragma once

#include <QUuid>

namespace Leafrin {

// One page of the organise plan.
struct PageSlot {
    QUuid id;        // for selection and dragging
    int source = 0;  // 0-based page of the opened document
    int turn = 0;    // extra quarter turns in degrees: 0, 90, 180 or 270

    friend bool operator==(const PageSlot&, const PageSlot&) = default;
};

} // namespace Leafrin
