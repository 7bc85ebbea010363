#include "Platform/Sound/SoundModule.h"

#include "Platform/App/LoadableModule.h"
#include "Platform/Sound/SoundSink.h"

#include <QString>
#include <QtGlobal>

#include <mutex>

namespace Platform {

std::unique_ptr<SoundSink> SoundModule::makeSink()
{
    QString problem;
    auto* const make = LoadableModule::function<SoundSink::Make>(QString::fromLatin1(SoundSink::module),
                                                                 SoundSink::factory, &problem);
    if (!make) {
        static std::once_flag once;
        std::call_once(once, [&] { qWarning("Sounds are not played: %s", qPrintable(problem)); });
        return nullptr;
    }
    return std::unique_ptr<SoundSink>(make());
}

} // namespace Platform
