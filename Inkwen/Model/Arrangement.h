#pragma once

namespace Inkwen {

// Where a mark goes in the stack: up one, down one, to the top, to the bottom.
enum class Arrangement { forward, backward, toFront, toBack };

} // namespace Inkwen
