#pragma once

#include "ToolKit/Contract/ToolGroup.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ToolKit {

// A tool's constant description.
struct ToolInfo {
    QString id;          // lower-case word: settings suite, hot-key owner, menu-bar key
    QString name;        // display name
    QString tagline;     // one line for the dashboard tile, 1 to 60 characters
    QString symbol;      // symbol picture name
    quint32 tint = 0;    // 0xRRGGBB
    ToolGroup group = ToolGroup::files;
    ToolKind kind = ToolKind::window;
    std::optional<QString> shortcut;
    std::optional<ToolPermission> permission;
    QStringList keywords;  // lower-case; never the tool's own name
    bool menuBarByDefault = false;

    friend bool operator==(const ToolInfo&, const ToolInfo&) = default;

    // The tile rule for taglines: not empty and at most 60 characters.
    bool taglineFitsTile() const { return !tagline.isEmpty() && tagline.size() <= 60; }
};

} // namespace ToolKit
