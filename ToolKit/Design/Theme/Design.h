#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace ToolKit {

// The design tokens: type styles, radii, widths and spacings, in points.
struct Design {
    struct TextStyle {
        double size = 13;
        QString weight;  // "bold", "semibold", "medium"; anything else is regular
        friend bool operator==(const TextStyle&, const TextStyle&) = default;
    };

    QString fontDesign;  // "rounded" or anything else for the default design
    TextStyle display;
    TextStyle title;
    TextStyle headline;
    TextStyle body;
    TextStyle bodyStrong;
    TextStyle label;
    TextStyle detail;
    TextStyle caption;
    TextStyle micro;
    double cardRadius = 16;
    double controlRadius = 10;
    double smallRadius = 7;
    double borderWidth = 1;
    double selectedBorderWidth = 2;
    double gap = 16;
    double cardPadding = 16;
    double controlHeight = 36;
    double smallControlHeight = 28;

    friend bool operator==(const Design&, const Design&) = default;

    static const Design& standard();
    // Every key is required; a file missing one is refused whole.
    static std::optional<Design> fromJson(const QJsonObject& object);
    static std::optional<Design> parse(const QByteArray& json);
    QJsonObject toJson() const;
};

} // namespace ToolKit
