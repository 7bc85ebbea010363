#pragma once

#include <QString>

namespace Platform {

// FFmpeg's six libraries, opened the first time media is used instead of
// linked: linking them pulls about ninety more shared libraries into every
// start of the program, most of which never plays or writes a movie.
//
// The media code calls FFmpeg's functions by their own names; FfmpegLibraries.cpp
// defines each of them as a forwarder to the real one, found in the library
// named by the headers' major version. The forwarders are hidden, so FFmpeg
// loaded by another library (Qt's media plug-in) never binds to them.
class FfmpegLibraries {
public:
    enum class Library { avformat, avcodec, avutil, swscale, swresample, avfilter };

    // Empty when every library opened and every function the media code calls
    // was found in it; otherwise which library or function is missing. Media
    // entry points ask this before their first FFmpeg call, so a machine
    // without FFmpeg gets an error in words rather than a crash.
    static QString problem();

    // The address of FFmpeg's own `name` in `library`; ends the program with
    // the library's and the function's names when it is not there (only a
    // caller that skipped problem() can get that far).
    static void* function(Library library, const char* name);

    // The file name the library is opened by ("libavformat.so.59"), without opening it.
    static QString fileName(Library library);
};

} // namespace Platform
