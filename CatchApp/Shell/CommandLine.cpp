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

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    line.all = arguments.contains(QStringLiteral("all"));
    line.quiet = arguments.contains(QStringLiteral("--quiet"));

    // A mode without its value must not fall through to the desktop
    // application: in a script that would hang instead of failing.
    const auto required = [&](const QString& option) -> std::optional<QString> {
        const auto value = valueOf(arguments, option);
        if (value && value->isEmpty() && line.problem.isEmpty())
            line.problem = option + QStringLiteral(" needs a value");
        return value;
    };

    // A theme or a file without its value is passed over; the launch goes on.
    if (const auto theme = valueOf(arguments, QStringLiteral("--theme")); theme && !theme->isEmpty())
        line.theme = theme;
    if (const auto file = valueOf(arguments, QStringLiteral("--catch")); file && !file->isEmpty())
        line.catchFile = file;

    if (arguments.contains(QStringLiteral("--selftest"))) {
        line.mode = Mode::selfTest;
        return line;
    }
    const auto snapshot = required(QStringLiteral("--snapshot"));
    const auto icon = required(QStringLiteral("--icon"));
    if (!line.problem.isEmpty()) {
        line.mode = Mode::usage;
        return line;
    }
    if (snapshot) {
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
    } else if (icon) {
        line.mode = Mode::icon;
        line.value = *icon;
    }
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "usage: kesp [--theme ID] [--selftest [all] | --snapshot DIR | --film SCRIPT OUT [--stills-only] | "
        "--icon PATH | --catch FILE | --quiet]");
}

} // namespace CatchApp
