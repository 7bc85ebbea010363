#include "Kadrel/Settings/AspectChoice.h"

namespace Kadrel {

const QList<AspectChoice>& AspectChoices::all()
{
    static const QList<AspectChoice> choices = {AspectChoice::automatic, AspectChoice::wide,     AspectChoice::classic,
                                                AspectChoice::square,    AspectChoice::portrait, AspectChoice::twitter,
                                                AspectChoice::linkedin};
    return choices;
}

QString AspectChoices::raw(AspectChoice choice)
{
    switch (choice) {
    case AspectChoice::automatic: return QStringLiteral("auto");
    case AspectChoice::wide: return QStringLiteral("wide");
    case AspectChoice::classic: return QStringLiteral("classic");
    case AspectChoice::square: return QStringLiteral("square");
    case AspectChoice::portrait: return QStringLiteral("portrait");
    case AspectChoice::twitter: return QStringLiteral("twitter");
    case AspectChoice::linkedin: return QStringLiteral("linkedin");
    }
    return {};
}

std::optional<AspectChoice> AspectChoices::fromRaw(const QString& raw)
{
    for (AspectChoice choice : all())
        if (AspectChoices::raw(choice) == raw)
            return choice;
    return std::nullopt;
}

QString AspectChoices::label(AspectChoice choice)
{
    switch (choice) {
    case AspectChoice::automatic: return QStringLiteral("Auto (fits the screenshot)");
    case AspectChoice::wide: return QStringLiteral("16:9");
    case AspectChoice::classic: return QStringLiteral("4:3");
    case AspectChoice::square: return QStringLiteral("1:1");
    case AspectChoice::portrait: return QStringLiteral("4:5");
    case AspectChoice::twitter: return QStringLiteral("Twitter 16:9");
    case AspectChoice::linkedin: return QStringLiteral("LinkedIn 1.91:1");
    }
    return {};
}

std::optional<double> AspectChoices::ratio(AspectChoice choice)
{
    switch (choice) {
    case AspectChoice::automatic: return std::nullopt;
    case AspectChoice::wide:
    case AspectChoice::twitter: return 16.0 / 9.0;
    case AspectChoice::classic: return 4.0 / 3.0;
    case AspectChoice::square: return 1.0;
    case AspectChoice::portrait: return 0.8;
    case AspectChoice::linkedin: return 1.91;
    }
    return std::nullopt;
}

} // namespace Kadrel
