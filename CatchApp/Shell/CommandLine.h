#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace CatchApp {

// What the command line asks for. Options are whole arguments compared
// exactly; a value is the argument after its option. "--help" or an option
// the program does not know ends the run with the usage; otherwise the first
// matching mode wins: --selftest, --snapshot DIR, --film, --icon PATH, else
// the application. An option whose value is missing is passed over.
struct CommandLine {
    enum class Mode { application, selfTest, snapshot, film, icon, help, usage };

    Mode mode = Mode::application;
    bool all = false;                 // "all" anywhere: every tool's own self-test too
    std::optional<QString> theme;     // --theme ID, for this run only
    QString value;                    // the folder or path of --snapshot / --icon
    std::optional<QString> catchFile; // --catch FILE
    bool quiet = false;               // --quiet
    QString problem;                  // why the line could not be used (Mode::usage)

    // arguments: without the program path.
    static CommandLine parse(const QStringList& arguments);
    // The modes and options, one per line.
    static QString usage();
};

} // namespace CatchApp
