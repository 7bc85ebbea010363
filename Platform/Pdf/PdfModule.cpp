#include "Platform/Pdf/PdfModule.h"

#include "Platform/App/LoadableModule.h"
#include "Platform/Pdf/PdfEngine.h"

#include <QtGlobal>

#include <memory>

namespace Platform {
namespace {

struct LoadedEngine {
    std::unique_ptr<PdfEngine> engine;
    QString problem;

    LoadedEngine()
    {
        auto* const make = LoadableModule::function<PdfEngine::Make>(QString::fromLatin1(PdfEngine::module),
                                                                     PdfEngine::factory, &problem);
        if (make)
            engine.reset(make());
        if (!engine && problem.isEmpty())
            problem = QStringLiteral("Kesp's PDF module made no engine.");
        // Said once here; each reader that fails carries it to its caller.
        if (!engine)
            qWarning("%s", qPrintable(problem));
    }
};

} // namespace

PdfEngine* PdfModule::engine(QString* problem)
{
    // Made once, on first use, by whichever thread asks first.
    static const LoadedEngine loaded;
    if (!loaded.engine && problem)
        *problem = loaded.problem;
    return loaded.engine.get();
}

} // namespace Platform
