#include "Platform/Image/VipsRuntime.h"

#include "Platform/Files/RegularFile.h"

#include "Platform/Image/Vips.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <gmodule.h>
#include <mutex>

namespace Platform {

namespace {

std::atomic<int> modulesLoaded{0};

// The file of libvips itself.
QString libraryFile()
{
    void* const start = reinterpret_cast<void*>(&vips_init);
    Dl_info info{};
    if (!start || dladdr(start, &info) == 0 || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
}

constexpr char ownHome[] = "/nonexistent/kesp-vips-home";

// libvips looks for its modules (and, for old plugins, through every file of
// its whole library folder) under $VIPSHOME, and sets it itself when it is
// not set. A home that holds neither lets it start without them; they are
// loaded below, from where libvips itself lives, when a picture needs them.
// A home the user set is left alone.
bool startWithoutModules()
{
    const QByteArray home = qgetenv("VIPSHOME");
    const bool prepared = home == ownHome;
    const bool ours = prepared || home.isEmpty();
    // A program whose main did not prepare the home sets it here, through
    // Qt, whose own reads of the environment take the same lock.
    if (!prepared && ours)
        qputenv("VIPSHOME", ownHome);
    const bool started = VIPS_INIT("kesp") == 0;
    // Programs this one starts must find their libvips's modules as usual.
    if (ours)
        qunsetenv("VIPSHOME");
    return started;
}

QString modulesFolder()
{
    const QString library = libraryFile();
    if (library.isEmpty())
        return {};
    return QFileInfo(library).absolutePath()
           + QStringLiteral("/vips-modules-%1.%2").arg(vips_version(0)).arg(vips_version(1));
}

// Loading a module registers its loaders and savers with libvips; it stays
// loaded for the life of the program, as libvips's own would.
void loadModules(const QStringList& names)
{
    const QDir folder(modulesFolder());
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        GModule* module = g_module_open(QFile::encodeName(path).constData(), G_MODULE_BIND_LAZY);
        if (!module) {
            qWarning("libvips module %s could not be loaded: %s", qPrintable(path), g_module_error());
            continue;
        }
        ++modulesLoaded;
    }
}

enum class Kind { builtIn, heif, other };

Kind kindOf(const QByteArray& head)
{
    const auto starts = [&](QByteArrayView magic, qsizetype at = 0) { return head.sliced(std::min(at, head.size())).startsWith(magic); };
    using namespace Qt::StringLiterals;
    for (const QByteArrayView magic : {"\xFF\xD8\xFF"_ba, "\x89PNG\r\n\x1A\n"_ba, "GIF87a"_ba, "GIF89a"_ba,
                                       QByteArray("II*\0", 4), QByteArray("MM\0*", 4), QByteArray("II+\0", 4),
                                       QByteArray("MM\0+", 4)})
        if (starts(magic))
            return Kind::builtIn;
    if (starts("RIFF") && starts("WEBP", 8))
        return Kind::builtIn;
    // Read by BmpFile, with no module.
    if (starts("BM"))
        return Kind::builtIn;
    if (starts("ftyp", 4))
        return Kind::heif;
    return Kind::other;
}

} // namespace

void VipsRuntime::prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("VIPSHOME"))
        qputenv("VIPSHOME", ownHome);
}

bool VipsRuntime::homeIsTheUsers()
{
    const QByteArray home = qgetenv("VIPSHOME");
    return !home.isEmpty() && home != ownHome;
}

bool VipsRuntime::ensureStarted()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = startWithoutModules();
        if (started) {
            // Operations are cached by their arguments, file names included;
            // a file rewritten under the same name would read back stale.
            vips_cache_set_max(0);
            vips_leak_set(false);
            // libvips counts every core of the machine, also those this
            // process may not run on; its threads and the strips it
            // buffers for them are sized by that count. A count the user
            // gave is left alone.
            if (qEnvironmentVariableIsEmpty("VIPS_CONCURRENCY") && qEnvironmentVariableIsEmpty("IM_CONCURRENCY"))
                vips_concurrency_set(std::max(1, QThread::idealThreadCount()));
        }
    });
    return started;
}

bool VipsRuntime::ensureHeif()
{
    if (!ensureStarted())
        return false;
    static std::once_flag once;
    std::call_once(once, [] { loadModules({QStringLiteral("vips-heif.so")}); });
    return true;
}

bool VipsRuntime::ensureEveryFormat()
{
    if (!ensureHeif())
        return false;
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList others = QDir(modulesFolder()).entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
        others.removeAll(QStringLiteral("vips-heif.so"));
        // ImageMagick's module is never loaded: its loaders pick a decoder
        // from the bytes they are given, among them ImageMagick's SVG, MVG,
        // MSL and PostScript coders, and libvips can pin none to one kind.
        // A BMP, the one kind it read for us, is read by BmpFile.
        others.removeAll(QStringLiteral("vips-magick.so"));
        loadModules(others);
    });
    return true;
}

bool VipsRuntime::ensureStartedFor(const QByteArray& leadingBytes)
{
    switch (kindOf(leadingBytes)) {
    case Kind::builtIn: return ensureStarted();
    case Kind::heif: return ensureHeif();
    case Kind::other: return ensureEveryFormat();
    }
    return ensureEveryFormat();
}

bool VipsRuntime::ensureStartedFor(const QString& path)
{
    // Opened without waiting: a named pipe or a device under a picture's name
    // must not hold the caller. A file that cannot be read fails later, where
    // it is opened, with the caller's own message.
    const int fd = RegularFile::openForReading(path);
    if (fd < 0)
        return ensureStarted();
    char leading[16];
    ssize_t count;
    do {
        count = ::read(fd, leading, sizeof leading);
    } while (count < 0 && errno == EINTR);
    ::close(fd);
    return ensureStartedFor(QByteArray(leading, count > 0 ? int(count) : 0));
}

int VipsRuntime::loadedModules() { return modulesLoaded.load(); }

} // namespace Platform
