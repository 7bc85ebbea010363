#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace ToolKit {
class DefaultsStore;
}

namespace Loopra::SelfTest {

class CheckRecorder;

// Whether the tool's settings store is its own and keeps what is written to
// it out of the app's shared store.
struct StoreFacts {
    bool ownStore = false;
    bool probeLeaked = true;
};
// Read from the two stores; the user's settings files are never written.
StoreFacts storeFacts(ToolKit::DefaultsStore& own, const ToolKit::DefaultsStore& standard);

// How the tool behaves among the host's tools: settings of its own and
// remembered, nothing before it starts, no window on start, quitting held up
// only by an export, what closing the window and stopping do, nothing
// started again after a stop, and its menu bar. Runs on the self-test's
// worker thread with "clip.mov" in the working folder; every touch of the
// tool, its controller, model, menus and settings happens on the main thread.
// Never fails as a whole: every step that goes wrong is a failed check.
std::optional<VideoFailure> checkToolLifecycle(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
