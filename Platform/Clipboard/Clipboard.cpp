#include "Platform/Clipboard/Clipboard.h"

namespace Platform {

void Clipboard::putLater(std::function<bool(Clipboard&)> put, QObject*, Answer answered)
{
    const bool ours = put(*this);
    if (answered)
        answered(ours);
}

} // namespace Platform
