#pragma once

#include <QtGlobal>

namespace Catch {

// The island's shape as the views draw it: its size and the liquid drop
// under the notch, in panel coordinates. dropR is never below 0.
struct Liquid {
    double width = 0;
    double height = 0;
    double dropX = 0;
    double dropY = 0;
    double dropR = 0;

    friend bool operator==(const Liquid&, const Liquid&) = default;
};

} // namespace Catch
