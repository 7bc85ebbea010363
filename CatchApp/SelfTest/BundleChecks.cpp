#include "CatchApp/SelfTest/AppChecks.h"

#include "CatchApp/Desktop/DesktopFiles.h"
#include "Platform/App/Bundle.h"
#include "Platform/Desktop/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>

namespace CatchApp {
namespace {

// The launcher entry names the installed program (a bare name is looked for
// in the tree's bin folder, where the package puts it on the PATH) and the icon.
bool entryNamesProgramAndIcon(const QDir& prefix, const QDir& share, const QString& program)
{
    const auto keys = Platform::DesktopEntry::read(share.filePath(DesktopFiles::entryPath()));
    if (!keys || keys->value(QStringLiteral("Type")) != QLatin1String("Application") ||
        keys->value(QStringLiteral("Name")).isEmpty())
        return false;
    const QString named = Platform::DesktopEntry::program(keys->value(QStringLiteral("Exec")));
    if (named.isEmpty())
        return false;
    const QString started = QDir::isAbsolutePath(named) ? named : prefix.filePath(QStringLiteral("bin/") + named);
    const QFileInfo startedInfo(started);
    return startedInfo.isFile() && startedInfo.canonicalFilePath() == QFileInfo(program).canonicalFilePath() &&
           keys->value(QStringLiteral("Icon")) == Platform::Bundle::identifier();
}

} // namespace

// Linux has no application bundle: an installed tree (<prefix>/share/kesp
// beside <prefix>/bin) is what a package puts on the computer, and these
// checks look at it as the bundle's checks look at the bundle.
void AppChecks::bundleChecks(ToolKit::SelfTestLog& log, const QString& resourcesFolder, const QString& program)
{
    if (resourcesFolder.isEmpty()) {
        log.note(QStringLiteral("Not run from the app, so its Info.plist and pictures aren't checked"));
        return;
    }
    log.note(QStringLiteral("The menu-bar, update-feed, folder-description and updater checks belong to another "
                            "platform's app bundle, so they aren't run here"));
    const QDir resources(resourcesFolder);
    const QDir share(QDir::cleanPath(resourcesFolder + QStringLiteral("/..")));
    const QDir prefix(QDir::cleanPath(resourcesFolder + QStringLiteral("/../..")));

    log.check(QStringLiteral("its launcher entry starts this program with its icon"),
              entryNamesProgramAndIcon(prefix, share, program));
    QStringList missingSizes;
    for (const int size : DesktopFiles::iconSizes()) {
        if (!QFileInfo(share.filePath(DesktopFiles::iconPath(size))).isFile())
            missingSizes << QString::number(size);
    }
    log.check(QStringLiteral("its icon is there at every size"), missingSizes.isEmpty(), missingSizes.join(u' '));
    log.check(QStringLiteral("software centres can list it"),
              QFileInfo(share.filePath(DesktopFiles::metainfoPath())).isFile());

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
