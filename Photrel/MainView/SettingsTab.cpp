#include "Photrel/MainView/SettingsTab.h"

namespace Photrel {

QList<SettingsTab> SettingsTabs::all() { return {SettingsTab::format, SettingsTab::size, SettingsTab::save}; }

QString SettingsTabs::raw(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::format: return QStringLiteral("format");
    case SettingsTab::size: return QStringLiteral("size");
    case SettingsTab::save: return QStringLiteral("save");
    }
    return {};
}

std::optional<SettingsTab> SettingsTabs::from(const QString& raw)
{
    for (SettingsTab tab : all())
        if (SettingsTabs::raw(tab) == raw)
            return tab;
    return std::nullopt;
}

QString SettingsTabs::title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::format: return QStringLiteral("Format");
    case SettingsTab::size: return QStringLiteral("Size");
    case SettingsTab::save: return QStringLiteral("Save");
    }
    return {};
}

QString SettingsTabs::symbol(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::format: return QStringLiteral("photo");
    case SettingsTab::size: return QStringLiteral("crop");
    case SettingsTab::save: return QStringLiteral("folder");
    }
    return {};
}

} // namespace Photrel
