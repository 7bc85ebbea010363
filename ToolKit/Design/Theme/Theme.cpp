#include "ToolKit/Design/Theme/Theme.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ToolKit {
namespace {

// The text fields after the lists, in the file's key order.
struct TextField {
    const char* key;
    QString Theme::*member;
};

constexpr TextField kColourFields[] = {
    {"surface", &Theme::surface},       {"surfaceRaised", &Theme::surfaceRaised},
    {"well", &Theme::well},             {"border", &Theme::border},
    {"borderStrong", &Theme::borderStrong}, {"text", &Theme::text},
    {"textSecondary", &Theme::textSecondary}, {"textTertiary", &Theme::textTertiary},
    {"accent", &Theme::accent},         {"onAccent", &Theme::onAccent},
    {"selected", &Theme::selected},     {"onSelected", &Theme::onSelected},
    {"success", &Theme::success},       {"warning", &Theme::warning},
    {"danger", &Theme::danger},
};

std::optional<QStringList> textList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        texts << item.toString();
    }
    return texts;
}

Theme builtIn(const char* id, const char* name, const char* scheme, const char* background,
              std::initializer_list<const char*> colours)
{
    Theme theme;
    theme.id = QString::fromLatin1(id);
    theme.name = QString::fromLatin1(name);
    theme.scheme = QString::fromLatin1(scheme);
    theme.background = {QString::fromLatin1(background), QString::fromLatin1(background)};
    auto colour = colours.begin();
    for (const TextField& field : kColourFields)
        theme.*field.member = QString::fromLatin1(*colour++);
    return theme;
}

} // namespace

const Theme& Theme::midnight()
{
    static const Theme theme = builtIn("midnight", "Midnight", "dark", "#0A0A0B",
                                       {"#17171A", "#222226", "#070708", "#2B2B30", "#56565C", "#F5F5F7", "#A1A1A8",
                                        "#6E6E76", "#2CD4BE", "#04211C", "#5CDB8F", "#06210F", "#5CDB8F", "#FFB847",
                                        "#FF6B66"});
    return theme;
}

const Theme& Theme::coral()
{
    static const Theme theme = builtIn("coral", "Coral", "light", "#FFFFFF",
                                       {"#FFFFFF", "#F7F7F7", "#F7F7F7", "#DDDDDD", "#B0B0B0", "#222222", "#6A6A6A",
                                        "#9A9A9A", "#FF385C", "#FFFFFF", "#222222", "#FFFFFF", "#008A05", "#C97A00",
                                        "#C13515"});
    return theme;
}

std::optional<Theme> Theme::fromJson(const QJsonObject& object)
{
    Theme theme;
    const auto text = [&](const char* key, QString& into) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isString())
            return false;
        into = value.toString();
        return true;
    };
    if (!text("id", theme.id) || !text("name", theme.name) || !text("scheme", theme.scheme))
        return std::nullopt;
    const QJsonValue glass = object.value(QLatin1String("glass"));
    if (!glass.isBool())
        return std::nullopt;
    theme.glass = glass.toBool();
    const auto background = textList(object.value(QLatin1String("background")));
    const auto glows = textList(object.value(QLatin1String("glows")));
    if (!background || !glows)
        return std::nullopt;
    theme.background = *background;
    theme.glows = *glows;
    for (const TextField& field : kColourFields) {
        if (!text(field.key, theme.*field.member))
            return std::nullopt;
    }
    return theme;
}

std::optional<Theme> Theme::parse(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QJsonObject Theme::toJson() const
{
    QJsonObject object{{"id", id}, {"name", name}, {"scheme", scheme}, {"glass", glass},
                       {"background", QJsonArray::fromStringList(background)},
                       {"glows", QJsonArray::fromStringList(glows)}};
    for (const TextField& field : kColourFields)
        object.insert(QLatin1String(field.key), this->*field.member);
    return object;
}

} // namespace ToolKit
