#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

QString standard(QStandardPaths::StandardLocation location, const QString& fallbackName)
{
    QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        path = QDir(Paths::home()).filePath(fallbackName);
    return QDir::cleanPath(path);
}

// A folder that exists, is a real folder (not a link), belongs to us and
// is closed to everybody else.
bool isOurPrivateFolder(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString makePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isOurPrivateFolder(path) ? path : QString();
}

} // namespace

QString Paths::home() { return QDir::cleanPath(QDir::homePath()); }

QString Paths::downloads()
{
    const QString path = standard(QStandardPaths::DownloadLocation, QStringLiteral("Downloads"));
    QDir().mkpath(path);
    return isWritableFolder(path) ? path : home();
}

QString Paths::desktop() { return standard(QStandardPaths::DesktopLocation, QStringLiteral("Desktop")); }
QString Paths::documents() { return standard(QStandardPaths::DocumentsLocation, QStringLiteral("Documents")); }

QString Paths::dataHome()
{
    return standard(QStandardPaths::GenericDataLocation, QStringLiteral(".local/share"));
}

QString Paths::configHome()
{
    return standard(QStandardPaths::GenericConfigLocation, QStringLiteral(".config"));
}

QString Paths::stateHome()
{
    // Qt of this generation has no name for it; the XDG rule: an absolute
    // path in the variable, else the default under home.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return QDir::cleanPath(state);
    return QDir(home()).filePath(QStringLiteral(".local/state"));
}

QString Paths::temporary() { return QDir::cleanPath(QDir::tempPath()); }

QString Paths::privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isOurPrivateFolder(runtime)) {
        const QString path = makePrivateFolder(QDir(runtime).filePath(QStringLiteral("kesp")));
        if (!path.isEmpty())
            return path;
    }
    const QString own = QDir(temporary()).filePath(QStringLiteral("kesp-%1").arg(::getuid()));
    const QString path = makePrivateFolder(own);
    if (!path.isEmpty())
        return path;
    // Somebody else holds that name: fall back to a folder in our own data home.
    const QString inData = QDir(dataHome()).filePath(QStringLiteral("kesp/tmp"));
    QDir().mkpath(inData);
    QFile::setPermissions(inData, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return inData;
}

bool Paths::isWritableFolder(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // A folder with no write permission for anybody is read-only by intent,
    // even for root, who could write there anyway.
    if ((st.st_mode & 0222) == 0)
        return false;
    return ::access(native.constData(), W_OK | X_OK) == 0;
}

} // namespace Platform
