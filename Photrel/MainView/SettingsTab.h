#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace Photrel {

// The three tabs of the converter's settings column, in their order.
enum class SettingsTab { format, size, save };

struct SettingsTabs {
    static QList<SettingsTab> all();
    static QString raw(SettingsTab tab);
    static std::optional<SettingsTab> from(const QString& raw);
    static QString title(SettingsTab tab);
    static QString symbol(SettingsTab tab);
};

} // namespace Photrel
