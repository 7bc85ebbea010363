/*
 * Gives each settings tab its raw word, title and symbol from one table, and turns a raw word back
 * into a tab.
 */
#include "Photrel/MainView/SettingsTab.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Photrel {
namespace {

// A tab's stored word, its title and its symbol.
struct TabWords {
    SettingsTab value;
    const char* raw;
    const char* title;
    const char* symbol;
};

constexpr TabWords kSettingsTabs[] = {
    {SettingsTab::format, "format", "Format", "photo"},
    {SettingsTab::size, "size", "Size", "crop"},
    {SettingsTab::save, "save", "Save", "folder"},
};
// Checked while compiling, because title and symbol read the found row directly and have no path
// for a tab without one.
static_assert(RawTable::listsEveryCase(kSettingsTabs));

} // namespace

QList<SettingsTab> SettingsTabs::all() { return RawTable::values(kSettingsTabs); }

QString SettingsTabs::raw(SettingsTab tab) { return RawTable::raw(kSettingsTabs, tab); }

// The word may match no tab, so the result is optional and callers must test it.
std::optional<SettingsTab> SettingsTabs::from(const QString& raw) { return RawTable::from(kSettingsTabs, raw); }

QString SettingsTabs::title(SettingsTab tab) { return QString::fromUtf8(RawTable::entry(kSettingsTabs, tab).title); }

QString SettingsTabs::symbol(SettingsTab tab) { return QString::fromUtf8(RawTable::entry(kSettingsTabs, tab).symbol); }

} // namespace Photrel
