#pragma once

#include <QUrl>

#include <functional>

namespace Leafrin {

// Told as a shrink or a fit goes, so that a check can act at a known step
// of it. Unset in use.
struct JobWatch {
    // The pictures of one of the file's documents are made, and that
    // document is about to be written.
    std::function<void(const QUrl& file)> writing;
};

} // namespace Leafrin
