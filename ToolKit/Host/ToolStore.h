#pragma once

#include "ToolKit/Contract/ToolInfo.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QColor>
#include <QUrl>
#include <memory>
#include <optional>

namespace ToolKit {

// Per-tool storage: a tool's own settings suite, the resource folders and its
// menu-bar visibility. Safe from any thread.
struct ToolStore {
    // The folder of this name among the program's resources, or none.
    static std::optional<QUrl> resources(const QString& name);
    // The settings suite of this name ("com.tavrel.photrel"); the standard
    // domain when the name is the program's own identifier.
    static std::shared_ptr<DefaultsStore> defaults(const QString& suite);
    // The standard domain that the host and the catcher use.
    static std::shared_ptr<DefaultsStore> standard();

    // "tool.<id>.menuBar" in the standard domain when it holds a Boolean,
    // else the tool's own default.
    static bool showsInMenuBar(const ToolInfo& info);
    static void setShowsInMenuBar(bool shows, const ToolInfo& info);
};

// An opaque sRGB colour from 0xRRGGBB; bits 24 to 31 are ignored.
QColor colorFromHex(quint32 hex);

} // namespace ToolKit
