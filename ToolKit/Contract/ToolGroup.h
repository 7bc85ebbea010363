#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ToolKit {

// A tool's section on the dashboard, in the dashboard's order.
enum class ToolGroup { feel, show, desk, focus, text, files };

struct ToolGroups {
    static QList<ToolGroup> all();
    static QString raw(ToolGroup group);
    // Exactly the raw values, case and spacing as written; none otherwise.
    static std::optional<ToolGroup> from(const QString& raw);
};

enum class ToolKind { background, window };

// The system permission a tool needs; the raw values are the words shown.
enum class ToolPermission {
    accessibility, inputMonitoring, screenRecording, camera, microphone, speechRecognition, automation
};

struct ToolPermissions {
    static QList<ToolPermission> all();
    static QString raw(ToolPermission permission);
    static std::optional<ToolPermission> from(const QString& raw);
};

} // namespace ToolKit
