#include "Platform/Pdf/PdfModule.h"

#include "Platform/App/LoadableModule.h"
#include "Platform/Pdf/PdfEngine.h"

#include <QtGlobal>

namespace Platform {
namespace {

// The engine is never deleted: a worker still drawing a page while the
// program ends keeps a live one, and the module stays loaded anyway.
struct LoadedEngine {
    PdfEngine* engine = nullptr;
    QString problem;

    LoadedEngine()
    {
        auto* const make = LoadableModule::function<PdfEngine::Make>(QString::fromLatin1(PdfEngine::module),
                                                                     PdfEngine::factory, &problem);
        if (make)
            engine = make();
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
    return loaded.engine;
}

} // namespace Platform
