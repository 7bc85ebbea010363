#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// libvips must be started once per process before any image is touched.
// Every user of libvips calls ensureStarted() first; it is cheap after the
// first call and safe from any thread.
//
// libvips reads JPEG, PNG, GIF, WebP and TIFF by itself; HEIF and AVIF, and
// the rarer formats (JPEG XL, slides) come from its modules; ImageMagick's
// module is never loaded (BMP is read by BmpFile). Loading them costs more than the rest of starting
// libvips, so they are loaded only when a picture or a save needs them: code
// that opens a picture of unknown kind starts libvips through
// ensureStartedFor(), which looks at the picture's first bytes.
struct VipsRuntime {
    // Puts libvips's home in place while the process has one thread: call it
    // in main, after main's own changes to the environment and before any
    // thread starts. libvips, which starts on whichever thread first needs
    // it, then only takes that home away again (it is the last variable, so
    // no other moves), rather than adding it under threads that read the
    // environment: adding a variable can move the whole table away from a
    // getenv that is reading it. A home the user set is left alone.
    static void prepareEnvironment();

    // Whether the user named libvips's home: libvips then loads whatever
    // modules are found there when it starts.
    static bool homeIsTheUsers();

    // False when libvips could not start (then no image work can be done).
    static bool ensureStarted();

    // Started, and able to read the picture in the file or in the bytes
    // (which may be only the picture's first bytes).
    static bool ensureStartedFor(const QString& path);
    static bool ensureStartedFor(const QByteArray& leadingBytes);

    // Started, with the HEIF and AVIF reader and writer loaded if this
    // computer has them.
    static bool ensureHeif();

    // Started, with every format this computer's libvips has but
    // ImageMagick's (for listing what can be read).
    static bool ensureEveryFormat();

    // How many of libvips's modules are loaded so far.
    static int loadedModules();
};

} // namespace Platform
