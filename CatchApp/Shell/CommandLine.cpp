#include "CatchApp/Shell/CommandLine.h"

namespace CatchApp {
namespace {

// The value after the first occurrence of the option: none when the option
// is absent, an empty text when it is the last argument.
std::optional<QString> valueOf(const QStringList& arguments, const QString& option)
{
    const qsizetype index = arguments.indexOf(option);
    if (index < 0)
        return std::nullopt;
    return index + 1 < arguments.size() ? arguments.at(index + 1) : QString();
}

// How many of the arguments after an option are its values.
qsizetype valuesOf(const QString& option)
{
    static const QStringList oneValue{QStringLiteral("--theme"), QStringLiteral("--snapshot"),
                                      QStringLiteral("--icon"), QStringLiteral("--catch")};
    if (oneValue.contains(option))
        return 1;
    return option == QLatin1String("--film") ? 2 : 0;
}

bool isKnown(const QString& option)
{
    static const QStringList flags{QStringLiteral("--selftest"), QStringLiteral("--quiet"),
                                   QStringLiteral("--stills-only"), QStringLiteral("--help")};
    return valuesOf(option) > 0 || flags.contains(option);
}

// The first "--help" or unknown option, walking past the options' values;
// none when every option is known.
std::optional<QString> firstRefused(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(u'-'))
            continue;
        if (argument == QLatin1String("--help") || !isKnown(argument))
            return argument;
        i += valuesOf(argument);
    }
    return std::nullopt;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    if (const auto refused = firstRefused(arguments)) {
        if (*refused == QLatin1String("--help")) {
            line.mode = Mode::help;
        } else {
            line.mode = Mode::usage;
            line.problem = QStringLiteral("unknown option ") + *refused;
        }
        return line;
    }
    line.all = arguments.contains(QStringLiteral("all"));
    line.quiet = arguments.contains(QStringLiteral("--quiet"));

    // An option without its value is passed over; the later tests run as if it were absent.
    if (const auto theme = valueOf(arguments, QStringLiteral("--theme")); theme && !theme->isEmpty())
        line.theme = theme;
    if (const auto file = valueOf(arguments, QStringLiteral("--catch")); file && !file->isEmpty())
        line.catchFile = file;

    if (arguments.contains(QStringLiteral("--selftest"))) {
        line.mode = Mode::selfTest;
        return line;
    }
    const auto snapshot = valueOf(arguments, QStringLiteral("--snapshot"));
    const auto icon = valueOf(arguments, QStringLiteral("--icon"));
    if (snapshot && !snapshot->isEmpty()) {
        line.mode = Mode::snapshot;
        line.value = *snapshot;
    } else if (const qsizetype film = arguments.indexOf(QStringLiteral("--film")); film >= 0) {
        // Without its script and output the film would end saying nothing.
        if (film + 2 >= arguments.size()) {
            line.mode = Mode::usage;
            line.problem = QStringLiteral("--film needs a script and an output path");
            return line;
        }
        line.mode = Mode::film;
    } else if (icon && !icon->isEmpty()) {
        line.mode = Mode::icon;
        line.value = *icon;
    }
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "usage: kesp [--theme ID] [--quiet] [--catch FILE]\n"
        "       kesp [--theme ID] --selftest [all]\n"
        "       kesp [--theme ID] --snapshot DIR\n"
        "       kesp [--theme ID] --icon PATH\n"
        "       kesp [--theme ID] --film SCRIPT OUT [--stills-only]\n"
        "       kesp --help\n"
        "\n"
        "  --theme ID          use a theme for this run only\n"
        "  --quiet             start without the welcome window\n"
        "  --catch FILE        open the panel for one file, as if it were dragged\n"
        "  --selftest [all]    run the checks (\"all\": every tool's own checks too)\n"
        "  --snapshot DIR      write pictures of the panel and every window into DIR\n"
        "  --icon PATH         write the application icon to PATH as a PNG\n"
        "  --film SCRIPT OUT   play a film script and encode it to OUT as an MP4\n"
        "  --stills-only       with --film: the still pictures only\n"
        "  --help              show this text");
}

} // namespace CatchApp
