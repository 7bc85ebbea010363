#pragma once

namespace Catch {

// The side panel's one size, in points: the panel, its drop view, its stage
// and every picture of it.
struct CatchPanelSize {
    static constexpr int width = 580;
    static constexpr int height = 460;
};

} // namespace Catch
