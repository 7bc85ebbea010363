#include "ToolKit/Contract/ToolGroup.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace ToolKit {
namespace {

constexpr RawTable::Entry<ToolGroup> kToolGroups[] = {
    {ToolGroup::feel, "Feel"},
    {ToolGroup::show, "Show and present"},
    {ToolGroup::desk, "Desktop"},
    {ToolGroup::focus, "Focus and wellbeing"},
    {ToolGroup::text, "Text and keyboard"},
    {ToolGroup::files, "Files"},
};
static_assert(RawTable::listsEveryCase(kToolGroups));

constexpr RawTable::Entry<ToolPermission> kToolPermissions[] = {
    {ToolPermission::accessibility, "Accessibility"},
    {ToolPermission::inputMonitoring, "Input Monitoring"},
    {ToolPermission::screenRecording, "Screen Recording"},
    {ToolPermission::camera, "Camera"},
    {ToolPermission::microphone, "Microphone"},
    {ToolPermission::speechRecognition, "Speech Recognition"},
    {ToolPermission::automation, "Automation"},
};
static_assert(RawTable::listsEveryCase(kToolPermissions));

} // namespace

QList<ToolGroup> ToolGroups::all() { return RawTable::values(kToolGroups); }

QString ToolGroups::raw(ToolGroup group) { return RawTable::raw(kToolGroups, group); }

std::optional<ToolGroup> ToolGroups::from(const QString& raw) { return RawTable::from(kToolGroups, raw); }

QList<ToolPermission> ToolPermissions::all() { return RawTable::values(kToolPermissions); }

QString ToolPermissions::raw(ToolPermission permission) { return RawTable::raw(kToolPermissions, permission); }

std::optional<ToolPermission> ToolPermissions::from(const QString& raw)
{
    return RawTable::from(kToolPermissions, raw);
}

} // namespace ToolKit
