#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace ToolKit {

// One theme: its colours as texts, turned into colours only when drawn, so a
// malformed colour never stops a theme from loading (it draws transparent).
struct Theme {
    QString id;
    QString name;
    QString scheme;  // "dark" exactly makes a dark theme
    bool glass = false;
    QStringList background;  // top to bottom; the first is also the ink
    QStringList glows;
    QString surface;
    QString surfaceRaised;
    QString well;
    QString border;
    QString borderStrong;
    QString text;
    QString textSecondary;
    QString textTertiary;
    QString accent;
    QString onAccent;
    QString selected;
    QString onSelected;
    QString success;
    QString warning;
    QString danger;

    bool isDark() const { return scheme == u"dark"; }
    friend bool operator==(const Theme&, const Theme&) = default;

    static const Theme& midnight();
    static const Theme& coral();

    // Every key is required and must have its JSON type; none otherwise.
    static std::optional<Theme> fromJson(const QJsonObject& object);
    static std::optional<Theme> parse(const QByteArray& json);
    QJsonObject toJson() const;
};

} // namespace ToolKit
