#pragma once

#include "Catch/Engine/FileFacts.h"
#include "Platform/Input/MouseMonitor.h"
#include "Platform/Pasteboard/DropAnswer.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Screens/FrontmostApp.h"
#include "Platform/Screens/Screens.h"
#include "Platform/Time/DisplayLink.h"
#include "Platform/Time/Scheduler.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Catch {

class NotchModel;
class NotchMotion;

// Everything the catcher needs of the desktop, handed in whole, so the same
// catcher runs on X11 and, with in-memory stand-ins and a manual clock, in
// tests. system() is the program's X11 set.
struct CatcherServices {
    // The island's views for the panel, made once with the panel.
    using StageFactory = std::function<QWidget*(NotchModel& model, NotchMotion& motion)>;
    // Works out full file facts on a worker thread.
    using FactsLoader = std::function<FileFacts(const QList<QUrl>& files, const FileFacts& quick)>;

    std::shared_ptr<Platform::Pasteboard> pasteboard;    // the drag's pasteboard
    std::shared_ptr<Platform::MouseMonitor> global;      // every program's mouse
    std::shared_ptr<Platform::MouseMonitor> local;       // this program's own
    std::shared_ptr<Platform::Screens> screens;
    std::shared_ptr<Platform::FrontmostApp> frontmost;
    std::shared_ptr<Platform::Scheduler> scheduler;      // timers, and the way back to the main thread
    // Tells another program's drag over the panel when a drop there is taken
    // or not between its questions; none tells nothing.
    std::shared_ptr<Platform::DropAnswer> dropAnswer;
    // Makes the display link that steps the panel's springs (owned by the parent).
    std::function<Platform::DisplayLink*(QObject* parent)> displayLink;
    std::function<bool(const QList<QUrl>&)> reveal;
    FactsLoader loadFacts;
    // Adds what takes longest (a photo's cut-out) after the loaded facts have
    // been shown; none leaves the facts as loaded.
    std::function<FileFacts(const FileFacts& loaded)> addCutout;
    StageFactory stage;
    // The desktop's own setting when not given.
    std::optional<bool> reduceMotion;

    // X11: the drag watcher's monitor and pasteboard, the application's own
    // mouse events, Qt's screens, the active window, the main thread's timers,
    // the answers to other programs' drags, the file manager, the full file
    // facts and the island's views.
    static CatcherServices system();
};

} // namespace Catch
