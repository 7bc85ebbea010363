#pragma once

#include "CatchApp/Registry/Rack.h"
#include "ToolKit/Host/ToolHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <initializer_list>
#include <optional>

// What the tests of a tool opened from the notch share: files to drop, the
// tool's job for them, and the window the tool shows.
namespace FromTheNotch {

// Writes each named file in the folder, its name as its text; their URLs, or
// none when one of them could not be written.
inline QList<QUrl> writeFiles(const QTemporaryDir& dir, std::initializer_list<const char*> names)
{
    QList<QUrl> files;
    for (const char* name : names) {
        QFile file(QDir(dir.path()).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(name) < 0)
            return {};
        files.append(QUrl::fromLocalFile(file.fileName()));
    }
    return files;
}

// The tool's file job with this title for the files; none when the tool or
// the job is not there.
inline std::optional<ToolKit::FileJob> job(const QString& toolId, const QList<QUrl>& files, const QString& title)
{
    const std::optional<ToolKit::ToolType> type = CatchApp::Rack::toolType(toolId);
    if (!type)
        return std::nullopt;
    for (const ToolKit::FileJob& job : type->fileJobs(files))
        if (job.title == title)
            return job;
    return std::nullopt;
}

// The tool's window on screen; none when it shows none.
inline QWidget* shownWindow(const QString& toolId)
{
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && ToolKit::ToolHost::owner(window) == toolId)
            shown = window;
    return shown;
}

} // namespace FromTheNotch
