#pragma once

#include <functional>

class QKeyEvent;

namespace ToolKit {

// What an arrow key does to a control that holds one value, a slider or a
// stepper: Up and Right step it up, Down and Left step it down. Whether the
// key was one of them; any other key is the caller's to pass on.
bool stepByArrowKey(const QKeyEvent& event, const std::function<void()>& up, const std::function<void()>& down);

} // namespace ToolKit
