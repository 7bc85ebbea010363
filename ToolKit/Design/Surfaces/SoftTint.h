#pragma once

#include <array>
#include <cstdint>

namespace ToolKit {

// The soft tints of the washes, as 0xRRGGBB.
struct SoftTint {
    static constexpr std::uint32_t amber = 0xFFB040;
    static constexpr std::uint32_t coral = 0xFF7054;
    static constexpr std::uint32_t teal = 0x2CD4BE;
    static constexpr std::uint32_t green = 0x60D684;
    static constexpr std::uint32_t lime = 0xC8E846;
    // Not the order of the names above.
    static constexpr std::array<std::uint32_t, 5> all{amber, teal, green, coral, lime};
};

} // namespace ToolKit
