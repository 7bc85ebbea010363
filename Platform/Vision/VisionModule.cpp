#include "Platform/Vision/VisionModule.h"

#include "Platform/App/LoadableModule.h"
#include "Platform/Vision/VisionEngine.h"

#include <QtGlobal>

namespace Platform {
namespace {

// The engine is never deleted: a worker may still be blurring while the
// program ends, and the module stays loaded anyway.
struct LoadedVision {
    VisionEngine* engine = nullptr;
    QString problem;

    LoadedVision()
    {
        auto* const make = LoadableModule::function<VisionEngine::Make>(QString::fromLatin1(VisionEngine::module),
                                                                        VisionEngine::factory, &problem);
        if (make)
            engine = make();
        if (!engine && problem.isEmpty())
            problem = QStringLiteral("Kesp's vision module made no engine.");
        if (!engine)
            qWarning("Pictures are not blurred and subjects not found: %s", qPrintable(problem));
    }
};

} // namespace

VisionEngine* VisionModule::engine(QString* problem)
{
    // Made once, on first use, by whichever thread asks first.
    static const LoadedVision loaded;
    if (!loaded.engine && problem)
        *problem = loaded.problem;
    return loaded.engine;
}

} // namespace Platform
