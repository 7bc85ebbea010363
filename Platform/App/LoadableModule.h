#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Platform {

// Our own shared modules that hold the code of libraries many runs never use (Qt
// Multimedia, poppler, OpenCV), opened the first time they are needed instead of
// linked: linking them would load those libraries and theirs at every start.
//
// A module is found by name ("kesp-sound" is the file kesp-sound.so) in
// folders(); it is opened once per process, with its symbols kept local, and
// offers C factory functions whose results implement an abstract class of a
// Platform header. A missing module or function is a problem in words.
class LoadableModule {
public:
    // The address of `symbol` in the module `name`, opening the module on the
    // first call. Null, with *problem saying what is missing, when the module
    // is in none of the folders, does not open, or lacks the function.
    // Safe on any thread.
    static void* function(const QString& name, const char* symbol, QString* problem);

    template <typename Function>
    static Function* function(const QString& name, const char* symbol, QString* problem)
    {
        return reinterpret_cast<Function*>(function(name, symbol, problem));
    }

    // The program's one Engine, made by its module's factory (Engine names
    // them: `module`, `factory` and the factory's type `Make`) the first time
    // it is asked for, by whichever thread asks first. It is never deleted: a
    // worker may still use it while the program ends, and the module stays
    // loaded anyway. Null, with *problem, when it cannot be made; the
    // problem is also said once on the program's log, after `consequence`.
    template <typename Engine>
    static Engine* lastingEngine(const char* consequence, QString* problem)
    {
        struct Made {
            Engine* engine = nullptr;
            QString problem;
        };
        static const Made made = [consequence] {
            Made result;
            auto* const make = function<typename Engine::Make>(QString::fromLatin1(Engine::module), Engine::factory,
                                                               &result.problem);
            if (make)
                result.engine = make();
            if (!result.engine && result.problem.isEmpty())
                result.problem = QStringLiteral("Kesp's module %1 made nothing.")
                                     .arg(fileName(QString::fromLatin1(Engine::module)));
            if (!result.engine)
                qWarning("%s%s", consequence, qPrintable(result.problem));
            return result;
        }();
        if (!made.engine && problem)
            *problem = made.problem;
        return made.engine;
    }

    // Where modules are looked for, in order: only KESP_MODULES when it is
    // set (tests point it at a folder of their own); else lib/kesp beside the
    // installed program's bin/, then the build tree's module folder.
    static QStringList folders();

    // The file a module is kept in ("kesp-sound.so").
    static QString fileName(const QString& name);
};

} // namespace Platform
