#include "Platform/App/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Platform {
namespace {

QString installedResources()
{
    if (!QCoreApplication::instance())
        return {};
    const QString candidate =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/kesp"));
    return QFileInfo(candidate).isDir() ? QDir::cleanPath(candidate) : QString();
}

} // namespace

QString Bundle::name() { return QStringLiteral(KESP_APP_NAME); }
QString Bundle::version() { return QStringLiteral(KESP_APP_VERSION); }
QString Bundle::identifier() { return QStringLiteral(KESP_APP_ID); }

QString Bundle::resourcesFolder()
{
    const QString overridden = qEnvironmentVariable("KESP_RESOURCES");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString installed = installedResources();
    if (!installed.isEmpty())
        return installed;
    return QStringLiteral(KESP_SOURCE_RESOURCES);
}

bool Bundle::isInstalled()
{
    return qEnvironmentVariable("KESP_RESOURCES").isEmpty() && !installedResources().isEmpty();
}

} // namespace Platform
