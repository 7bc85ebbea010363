#include "ToolKit/Contract/ToolGroup.h"

namespace ToolKit {

QList<ToolGroup> ToolGroups::all()
{
    return {ToolGroup::feel, ToolGroup::show, ToolGroup::desk, ToolGroup::focus, ToolGroup::text, ToolGroup::files};
}

QString ToolGroups::raw(ToolGroup group)
{
    switch (group) {
    case ToolGroup::feel: return QStringLiteral("Feel");
    case ToolGroup::show: return QStringLiteral("Show and present");
    case ToolGroup::desk: return QStringLiteral("Desktop");
    case ToolGroup::focus: return QStringLiteral("Focus and wellbeing");
    case ToolGroup::text: return QStringLiteral("Text and keyboard");
    case ToolGroup::files: return QStringLiteral("Files");
    }
    return {};
}

std::optional<ToolGroup> ToolGroups::from(const QString& raw)
{
    for (ToolGroup group : all()) {
        if (ToolGroups::raw(group) == raw)
            return group;
    }
    return std::nullopt;
}

QList<ToolPermission> ToolPermissions::all()
{
    return {ToolPermission::accessibility, ToolPermission::inputMonitoring, ToolPermission::screenRecording,
            ToolPermission::camera,        ToolPermission::microphone,      ToolPermission::speechRecognition,
            ToolPermission::automation};
}

QString ToolPermissions::raw(ToolPermission permission)
{
    switch (permission) {
    case ToolPermission::accessibility: return QStringLiteral("Accessibility");
    case ToolPermission::inputMonitoring: return QStringLiteral("Input Monitoring");
    case ToolPermission::screenRecording: return QStringLiteral("Screen Recording");
    case ToolPermission::camera: return QStringLiteral("Camera");
    case ToolPermission::microphone: return QStringLiteral("Microphone");
    case ToolPermission::speechRecognition: return QStringLiteral("Speech Recognition");
    case ToolPermission::automation: return QStringLiteral("Automation");
    }
    return {};
}

std::optional<ToolPermission> ToolPermissions::from(const QString& raw)
{
    for (ToolPermission permission : all()) {
        if (ToolPermissions::raw(permission) == raw)
            return permission;
    }
    return std::nullopt;
}

} // namespace ToolKit
