/*
 * Stateless helpers that reduce the checks' results to plain lists, which can be compared or
 * printed, and a file move that can play the part of the Trash. Lists keep the order of their
 * input, so callers sort where order must not matter.
 */
#include "Photrel/SelfTest/ResultNames.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace Photrel::SelfTest {

QStringList ResultNames::pictureNames(const QList<PictureEntry>& list)
{
    QStringList made;
    for (const PictureEntry& entry : list)
        made.append(entry.name);
    return made;
}

QStringList ResultNames::itemNames(const QList<FileItem>& items)
{
    QStringList made;
    for (const FileItem& item : items)
        made.append(item.url.fileName());
    return made;
}

QStringList ResultNames::names(const QList<std::optional<QUrl>>& urls)
{
    QStringList made;
    // An empty slot still gets an entry, so positions match the input.
    for (const auto& url : urls)
        made.append(url ? url->fileName() : QStringLiteral("nil"));
    return made;
}

QStringList ResultNames::lowercasedNames(const QList<std::optional<QUrl>>& urls)
{
    QStringList made;
    // Empty slots are skipped, so a result shorter than the input means that something is missing.
    for (const auto& url : urls)
        if (url)
            made.append(url->fileName().toLower());
    return made;
}

bool ResultNames::allExist(const QList<std::optional<QUrl>>& urls)
{
    // An empty list passes, so callers that need results must check the count themselves.
    for (const auto& url : urls)
        if (!url || !QFileInfo::exists(url->toLocalFile()))
            return false;
    return true;
}

QStringList ResultNames::formatNames(const QList<OutputFormat>& formats)
{
    QStringList made;
    for (OutputFormat format : formats)
        made.append(OutputFormats::name(format));
    return made;
}

QList<OutputFormat> ResultNames::formats(const QList<OutputFormat>& formats, const QList<OutputFormat>& except)
{
    QList<OutputFormat> kept;
    for (OutputFormat format : formats)
        if (!except.contains(format))
            kept.append(format);
    return kept;
}

QList<QAction*> ResultNames::menuItems(const QList<QMenu*>& menus)
{
    QList<QAction*> items;
    // Only the menus' direct actions are taken; submenus are not opened up.
    for (QMenu* menu : menus)
        items.append(menu->actions());
    return items;
}

std::optional<QString> ResultNames::moveInto(const QUrl& file, const QString& folder)
{
    const QString target = QDir(folder).filePath(file.fileName());
    // rename doesn't overwrite, so a file of that name already in the folder also gives an empty
    // result.
    if (!QFile::rename(file.toLocalFile(), target))
        return std::nullopt;
    return target;
}

} // namespace Photrel::SelfTest
