#include "Leafrin/Jobs/JobPasteboard.h"

#include <atomic>

namespace Leafrin {
namespace {

std::atomic<Platform::Clipboard*>& slot()
{
    static std::atomic<Platform::Clipboard*> pasteboard{nullptr};
    return pasteboard;
}

} // namespace

Platform::Clipboard& JobPasteboard::current()
{
    Platform::Clipboard* board = slot().load();
    return board ? *board : Platform::Clipboard::system();
}

Platform::Clipboard* JobPasteboard::replace(Platform::Clipboard* with)
{
    Platform::Clipboard* previous = slot().exchange(with);
    return previous ? previous : &Platform::Clipboard::system();
}

} // namespace Leafrin
