#pragma once

// What the benches of the island's preview share: a folder for the pictures
// they make, and a fresh catcher to drag a file into. Built into each such
// bench (it needs Catch and CatchApp), not into BenchSupport.
#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Time/ManualScheduler.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace CatchBench {

// A folder for the run's pictures, removed when the program ends.
QTemporaryDir& folder();

// A catcher of the island with memory stand-ins for the pasteboard, the
// pointer, the screens and the clock, and the real tools answering.
struct Catching {
    std::shared_ptr<Platform::MemoryPasteboard> board = std::make_shared<Platform::MemoryPasteboard>();
    std::shared_ptr<Platform::MemoryMouseMonitor> global = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::ManualScheduler> scheduler = std::make_shared<Platform::ManualScheduler>();
    std::shared_ptr<Platform::MemoryScreens> screens = std::make_shared<Platform::MemoryScreens>();
    QWidget* stage = nullptr;
    std::unique_ptr<Catch::NotchCatcher> catcher;

    Catching();
};

} // namespace CatchBench
