#pragma once

namespace Kadrel {

// The framer checks itself on pictures it draws: rendering, export, loading,
// the clipboard, a drag file and the settings. One line per check, then a
// summary; true when nothing failed. Main thread; leaves nothing behind.
bool runSelfTest();

} // namespace Kadrel
