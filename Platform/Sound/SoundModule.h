#pragma once

#include <memory>

namespace Platform {

class SoundSink;

// Sinks made by the kesp-sound module (Qt Multimedia), opened the first time
// a sound plays, so runs that play nothing never load Qt Multimedia and the
// sound server's libraries.
struct SoundModule {
    // A new sink, or null when the module is missing (said once on the
    // program's log): sounds then are simply not heard.
    static std::unique_ptr<SoundSink> makeSink();
};

} // namespace Platform
