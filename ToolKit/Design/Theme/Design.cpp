#include "ToolKit/Design/Theme/Design.h"

#include <QJsonDocument>

namespace ToolKit {
namespace {

struct StyleField {
    const char* key;
    Design::TextStyle Design::*member;
};
struct NumberField {
    const char* key;
    double Design::*member;
};

constexpr StyleField kStyles[] = {
    {"display", &Design::display}, {"title", &Design::title},   {"headline", &Design::headline},
    {"body", &Design::body},       {"bodyStrong", &Design::bodyStrong}, {"label", &Design::label},
    {"detail", &Design::detail},   {"caption", &Design::caption}, {"micro", &Design::micro},
};

constexpr NumberField kNumbers[] = {
    {"cardRadius", &Design::cardRadius},   {"controlRadius", &Design::controlRadius},
    {"smallRadius", &Design::smallRadius}, {"borderWidth", &Design::borderWidth},
    {"selectedBorderWidth", &Design::selectedBorderWidth}, {"gap", &Design::gap},
    {"cardPadding", &Design::cardPadding}, {"controlHeight", &Design::controlHeight},
    {"smallControlHeight", &Design::smallControlHeight},
};

Design::TextStyle style(double size, const char* weight) { return {size, QString::fromLatin1(weight)}; }

} // namespace

const Design& Design::standard()
{
    static const Design tokens = [] {
        Design d;
        d.fontDesign = QStringLiteral("default");
        d.display = style(28, "bold");
        d.title = style(20, "semibold");
        d.headline = style(16, "semibold");
        d.body = style(14, "regular");
        d.bodyStrong = style(14, "semibold");
        d.label = style(13, "medium");
        d.detail = style(12, "regular");
        d.caption = style(11, "medium");
        d.micro = style(10, "medium");
        return d;
    }();
    return tokens;
}

std::optional<Design> Design::fromJson(const QJsonObject& object)
{
    Design design;
    const QJsonValue fontDesign = object.value(QLatin1String("fontDesign"));
    if (!fontDesign.isString())
        return std::nullopt;
    design.fontDesign = fontDesign.toString();
    for (const StyleField& field : kStyles) {
        const QJsonObject style = object.value(QLatin1String(field.key)).toObject();
        const QJsonValue size = style.value(QLatin1String("size"));
        const QJsonValue weight = style.value(QLatin1String("weight"));
        if (!size.isDouble() || !weight.isString())
            return std::nullopt;
        design.*field.member = TextStyle{size.toDouble(), weight.toString()};
    }
    for (const NumberField& field : kNumbers) {
        const QJsonValue value = object.value(QLatin1String(field.key));
        if (!value.isDouble())
            return std::nullopt;
        design.*field.member = value.toDouble();
    }
    return design;
}

std::optional<Design> Design::parse(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QJsonObject Design::toJson() const
{
    QJsonObject object{{"fontDesign", fontDesign}};
    for (const StyleField& field : kStyles) {
        const TextStyle& s = this->*field.member;
        object.insert(QLatin1String(field.key), QJsonObject{{"size", s.size}, {"weight", s.weight}});
    }
    for (const NumberField& field : kNumbers)
        object.insert(QLatin1String(field.key), this->*field.member);
    return object;
}

} // namespace ToolKit
