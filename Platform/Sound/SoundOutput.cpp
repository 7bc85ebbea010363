#include "Platform/Sound/SoundOutput.h"

#include "Platform/Sound/MemorySoundOutput.h"
#include "Platform/Sound/QtSoundOutput.h"

namespace Platform {

std::unique_ptr<SoundOutput> SoundOutput::make()
{
    if (qEnvironmentVariable("KESP_SOUND") == QLatin1String("memory"))
        return std::make_unique<MemorySoundOutput>();
    return std::make_unique<QtSoundOutput>();
}

} // namespace Platform
