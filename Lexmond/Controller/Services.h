#pragma once

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {
class Clipboard;
class MouseMonitor;
class Pasteboard;
class Scheduler;
class ScreenCapture;
}
namespace ToolKit {
class HotKeys;
}

namespace Lexmond {

class GrabHistory;
class Settings;
class SoundBox;

// What a grabber controller works with. The program hands it the process's
// own services; tests hand it stand-ins.
struct Services {
    Settings& settings;
    GrabHistory& history;
    Platform::Clipboard& clipboard;
    Platform::ScreenCapture& capture;
    SoundBox& sound;
    Platform::Scheduler& scheduler;
    ToolKit::HotKeys& hotKeys;
    // Whether the grabber shows its own tray item.
    std::function<bool()> showsTrayItem;
    // The open panel for one picture file; none when cancelled.
    std::function<std::optional<QUrl>(QWidget* parent)> chooseImageFile;
    // The overlay's windows are shown (false draws them unshown, for tests
    // without a desktop).
    bool showOverlayWindows = true;
    // The left button going down and up over every program, and the drag
    // pasteboard, whose change count counts the desktop's drags: the tray
    // panel stays open through a drag and closes at a click elsewhere. None
    // where the desktop cannot be watched; the panel then closes when it
    // stops being the active window.
    std::shared_ptr<Platform::MouseMonitor> pointer;
    std::shared_ptr<Platform::Pasteboard> drags;

    // The process's services.
    static Services program();
};

} // namespace Lexmond
