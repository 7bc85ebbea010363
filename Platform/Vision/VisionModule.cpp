#include "Platform/Vision/VisionModule.h"

#include "Platform/App/LoadableModule.h"
#include "Platform/Vision/VisionEngine.h"

namespace Platform {

VisionEngine* VisionModule::engine(QString* problem)
{
    return LoadableModule::lastingEngine<VisionEngine>("Pictures are not blurred and subjects not found: ", problem);
}

} // namespace Platform
