#include "CatchApp/SelfTest/AppChecks.h"

#include <QDir>
#include <QFileInfo>

namespace CatchApp {

// Linux has no application bundle. From an installed tree the two checks
// that mean something here run against its resources folder; the rest of
// the bundle's checks belong to another platform.
void AppChecks::bundleChecks(ToolKit::SelfTestLog& log, const QString& resourcesFolder)
{
    if (resourcesFolder.isEmpty()) {
        log.note(QStringLiteral("Not run from the app, so its Info.plist and pictures aren't checked"));
        return;
    }
    log.note(QStringLiteral("The menu-bar, update-feed, folder-description and updater checks belong to another "
                            "platform's app bundle, so they aren't run here"));
    const QDir resources(resourcesFolder);
    bool drawn = resources.exists();
    for (const char* face : {"chrome", "noir", "circuit"}) {
        const QString body =
            resources.filePath(QStringLiteral("Nookfolk/%1-square/body.png").arg(QString::fromLatin1(face)));
        drawn = drawn && QFileInfo(body).isFile();
    }
    log.check(QStringLiteral("every Chip it sends is drawn"), drawn);
    log.check(QStringLiteral("it has the themes"), resources.exists() && QFileInfo::exists(resources.filePath("Themes")));
}

} // namespace CatchApp
