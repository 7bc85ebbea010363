#pragma once

#include "Platform/Pasteboard/MemoryPasteboard.h"

#include <memory>

class QMimeData;

namespace Catch {

// What was dropped on the panel, as a pasteboard the catcher reads like the
// drag pasteboard: one item per URL, local files as file URLs.
struct DropPasteboard {
    static std::unique_ptr<Platform::MemoryPasteboard> read(const QMimeData& dropped);
};

} // namespace Catch
