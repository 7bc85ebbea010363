#include "Platform/App/LoadableModule.h"

#include "Platform/App/Sanitizers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <dlfcn.h>

namespace Platform {
namespace {

// Modules opened so far, by file: each is opened once and stays for the
// life of the process (objects made by its factories may live that long).
struct OpenedModules {
    std::mutex mutex;
    QHash<QString, void*> handles;
};

OpenedModules& opened()
{
    static OpenedModules modules;
    return modules;
}

QString programFolder()
{
    // The program's own file, known without a QCoreApplication.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// How a module's libraries bind: deep-bound (in the module and its own
// libraries before the program) for the text module, whose definitions of
// the OpenMP runtime's entry points must come before the runtime the
// program has loaded (see Modules/Text/SerialRegions.cpp). The sanitizers'
// runtimes refuse deep binding, so there every module binds as usual.
int bindingOf(const QString& name)
{
    return !Sanitizers::present && name == QLatin1String("kesp-text") ? RTLD_DEEPBIND : 0;
}

} // namespace

QString LoadableModule::fileName(const QString& name)
{
    return name + QStringLiteral(".so");
}

QStringList LoadableModule::folders()
{
    const QString overridden = qEnvironmentVariable("KESP_MODULES");
    if (!overridden.isEmpty())
        return {QDir::cleanPath(overridden)};
    return {QDir::cleanPath(programFolder() + QStringLiteral("/../lib/kesp")), QStringLiteral(KESP_MODULE_BUILD_FOLDER)};
}

void* LoadableModule::function(const QString& name, const char* symbol, QString* problem)
{
    const QStringList places = folders();
    QString file;
    for (const QString& folder : places) {
        const QString candidate = QDir(folder).filePath(fileName(name));
        if (QFileInfo(candidate).isFile()) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("Kesp's module %1 was not found in %2.")
                           .arg(fileName(name), places.join(QStringLiteral(", ")));
        return nullptr;
    }

    OpenedModules& modules = opened();
    const std::lock_guard lock(modules.mutex);
    void* handle = modules.handles.value(file);
    if (!handle) {
        // Local: the module's symbols and its libraries' stay out of the
        // program's global scope, so nothing loaded later binds to them.
        // The text module is also deep-bound (bindingOf).
        handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL | bindingOf(name));
        if (!handle) {
            if (problem)
                *problem = QStringLiteral("Kesp's module %1 could not be opened: %2")
                               .arg(file, QString::fromLocal8Bit(::dlerror()));
            return nullptr;
        }
        modules.handles.insert(file, handle);
    }
    void* const address = ::dlsym(handle, symbol);
    if (!address && problem)
        *problem = QStringLiteral("Kesp's module %1 has no function %2.").arg(file, QString::fromLatin1(symbol));
    return address;
}

} // namespace Platform
