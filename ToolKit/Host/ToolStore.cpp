#include "ToolKit/Host/ToolStore.h"

#include "Platform/App/Bundle.h"
#include "Platform/Settings/SettingsDomain.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Settings/FileDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace ToolKit {

std::optional<QUrl> ToolStore::resources(const QString& name)
{
    const QString path = QDir(Platform::Bundle::resourcesFolder()).filePath(name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return FileJobPlace::folderUrl(path);
}

std::shared_ptr<DefaultsStore> ToolStore::defaults(const QString& suite)
{
    const QString domain = suite.isEmpty() ? Platform::Bundle::identifier() : suite;
    return std::make_shared<FileDefaults>(Platform::SettingsDomain::named(domain));
}

std::shared_ptr<DefaultsStore> ToolStore::standard() { return defaults(Platform::Bundle::identifier()); }

bool ToolStore::showsInMenuBar(const ToolInfo& info)
{
    const QVariant stored = standard()->object(QStringLiteral("tool.%1.menuBar").arg(info.id));
    if (stored.metaType().id() == QMetaType::Bool)
        return stored.toBool();
    return info.menuBarByDefault;
}

void ToolStore::setShowsInMenuBar(bool shows, const ToolInfo& info)
{
    standard()->set(shows, QStringLiteral("tool.%1.menuBar").arg(info.id));
}

QColor colorFromHex(quint32 hex)
{
    return QColor::fromRgb((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

} // namespace ToolKit
