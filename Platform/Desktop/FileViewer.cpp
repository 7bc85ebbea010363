#include "Platform/Desktop/FileViewer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace Platform {
namespace {

bool openFolderOf(const QUrl& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}

} // namespace

bool FileViewer::reveal(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolderOf(files.first());
    QStringList uris;
    for (const QUrl& url : files)
        uris << url.toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asked without waiting, so a slow file manager never holds up the caller;
    // when none answers, the folder opens instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [first = files.first()](QDBusPendingCallWatcher* done) {
        if (done->isError())
            openFolderOf(first);
        done->deleteLater();
    });
    return true;
}

} // namespace Platform
