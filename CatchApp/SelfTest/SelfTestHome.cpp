#include "CatchApp/SelfTest/SelfTestHome.h"

#include <QDir>
#include <QFile>

namespace CatchApp {
namespace {

struct Place {
    const char* variable;
    const char* folder;
};

constexpr Place kPlaces[] = {
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_STATE_HOME", "state"},
    {"XDG_CACHE_HOME", "cache"},
};

} // namespace

SelfTestHome::SelfTestHome() : m_folder(QDir::tempPath() + QStringLiteral("/kesp-selftest-XXXXXX"))
{
    if (!m_folder.isValid())
        return;
    const QDir root(m_folder.path());
    for (const Place& place : kPlaces) {
        const QString folder = root.filePath(QString::fromLatin1(place.folder));
        if (!QDir().mkpath(folder))
            return;
        qputenv(place.variable, QFile::encodeName(folder));
    }
    // Downloads is named in the settings folder's user-dirs.dirs; without
    // the entry it would be the home folder's Downloads.
    const QString downloads = root.filePath(QStringLiteral("Downloads"));
    QFile dirs(root.filePath(QStringLiteral("config/user-dirs.dirs")));
    if (!QDir().mkpath(downloads) || !dirs.open(QIODevice::WriteOnly))
        return;
    const QByteArray line = "XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(downloads) + "\"\n";
    m_ready = dirs.write(line) == line.size() && dirs.flush();
}

SelfTestHome::~SelfTestHome() = default;

} // namespace CatchApp
