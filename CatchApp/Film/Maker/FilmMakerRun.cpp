// The `--film` command: script, samples, desk items, then the film.
#include "CatchApp/Film/Maker/FilmMaker.h"

#include "CatchApp/Film/Samples/FilmSamples.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace CatchApp {
namespace {

void sayFilmLine(const QString& line)
{
    std::fputs((QStringLiteral("film: ") + line).toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so a reader on a pipe gets each message at once.
    std::fflush(stdout);
}

} // namespace

// Every step that fails ends the run with false, after printing its reason; a missing or
// incomplete option returns false without a word.
bool FilmMaker::run(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--film"));
    // Both the script and the output path must follow the option: with `--film` at index 1 the
    // list needs at least four entries.
    if (at < 0 || at + 2 >= arguments.size())
        return false;
    const bool stillsOnly = arguments.contains(QStringLiteral("--stills-only"));
    const QString scriptPath = QFileInfo(arguments.at(at + 1)).absoluteFilePath();
    const QString output = QFileInfo(arguments.at(at + 2)).absoluteFilePath();

    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        sayFilmLine(QStringLiteral("couldn't read the script %1: %2").arg(scriptPath, file.errorString()));
        return false;
    }
    QString problem;
    const std::optional<FilmScript> script = FilmScript::decode(file.readAll(), &problem);
    if (!script) {
        sayFilmLine(problem);
        return false;
    }
    // The scene names a folder that is emptied: it must be one we know
    // before any path is made from it.
    if (!FilmSamples::knows(script->scene)) {
        sayFilmLine(QStringLiteral("unknown scene ") + script->scene);
        return false;
    }
    // The folder depends only on the scene, so a second run of the same scene replaces the files
    // of the first.
    const QString folder = QDir(Platform::Paths::temporary()).filePath(QStringLiteral("KespFilm/") + script->scene);
    const std::optional<QList<FilmSamples::Item>> samples = FilmSamples::make(script->scene, folder, &problem);
    if (!samples) {
        sayFilmLine(problem);
        return false;
    }
    QList<DeskItem> items;
    // The samples' order becomes the desk's order, and icons are asked for only once the files are
    // written.
    for (const FilmSamples::Item& sample : *samples)
        items.append(DeskItem{sample.url, icon(sample.url), sample.extra});

    FilmMaker maker(*script, items);
    // Two kinds of no: an empty optional is a failure with a reason to print, while a plain false
    // is handed on silently.
    const std::optional<bool> made = maker.render(output, stillsOnly, &problem);
    if (!made) {
        sayFilmLine(problem);
        return false;
    }
    return *made;
}

} // namespace CatchApp
