#pragma once

#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobInputs.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <concepts>
#include <memory>

namespace ToolKit {

// What a tool class must provide itself; everything else has a default.
template <typename T>
concept ToolClass = std::derived_from<T, Tool> && std::default_initializable<T> && requires {
    { T::info() } -> std::same_as<ToolInfo>;
    { T::selfTest() } -> std::same_as<bool>;
};

// The type-level half of a tool: operations that need no live object. One
// descriptor per tool class, made by ToolType::of<T>(); the defaults of the
// contract live here and nowhere else.
struct ToolType {
    ToolInfo (*info)() = nullptr;
    std::unique_ptr<Tool> (*make)() = nullptr;
    QWidget* (*embeddedPreview)() = nullptr;
    QList<QuickAction> (*quickActions)() = nullptr;
    // Answers at once; called on the main thread while a drag moves.
    QList<FileJob> (*fileJobs)(const QList<QUrl>& files) = nullptr;
    // The pointer rests on the job's tile: a drop may follow. A tool may
    // start what the job will need (a model to load) so that the drop finds
    // it ready; offering jobs never should. Answers at once; main thread.
    void (*fileJobNear)(const QString& jobId) = nullptr;
    // Blocking; runs on a worker thread. Throws FileJobError, also for a
    // file that is neither a regular file nor a folder.
    FileJobResult (*runFileJob)(const QString& jobId, const QList<QUrl>& files) = nullptr;
    QWidget* (*quickPreview)() = nullptr;
    bool (*selfTest)() = nullptr;
    // Writes the tool's own pictures into the folder; answers whether every
    // picture it meant to write was written. A tool with nothing to draw writes nothing.
    bool (*snapshot)(const QString& directory) = nullptr;

    template <ToolClass T>
    static ToolType of();
};

template <ToolClass T>
ToolType ToolType::of()
{
    ToolType type;
    type.info = &T::info;
    type.make = []() -> std::unique_ptr<Tool> { return std::make_unique<T>(); };
    type.selfTest = &T::selfTest;

    if constexpr (requires { { T::embeddedPreview() } -> std::same_as<QWidget*>; })
        type.embeddedPreview = &T::embeddedPreview;
    else
        type.embeddedPreview = []() -> QWidget* { return nullptr; };

    if constexpr (requires { { T::quickActions() } -> std::same_as<QList<QuickAction>>; })
        type.quickActions = &T::quickActions;
    else
        type.quickActions = []() { return QList<QuickAction>(); };

    if constexpr (requires(const QList<QUrl>& files) { { T::fileJobs(files) } -> std::same_as<QList<FileJob>>; })
        type.fileJobs = &T::fileJobs;
    else
        type.fileJobs = [](const QList<QUrl>&) { return QList<FileJob>(); };

    if constexpr (requires(const QString& id) { { T::fileJobNear(id) } -> std::same_as<void>; })
        type.fileJobNear = &T::fileJobNear;
    else
        type.fileJobNear = [](const QString&) {};

    if constexpr (requires(const QString& id, const QList<QUrl>& files) {
                      { T::runFileJob(id, files) } -> std::same_as<FileJobResult>;
                  })
        // Every tool's jobs come in here: files that would hang or never
        // end are turned away before any tool reads them.
        type.runFileJob = [](const QString& id, const QList<QUrl>& files) -> FileJobResult {
            FileJobInputs::check(files);
            return T::runFileJob(id, files);
        };
    else
        type.runFileJob = [](const QString&, const QList<QUrl>&) -> FileJobResult {
            throw FileJobError(T::info().name + QStringLiteral(" can't do that."));
        };

    if constexpr (requires { { T::quickPreview() } -> std::same_as<QWidget*>; })
        type.quickPreview = &T::quickPreview;
    else
        type.quickPreview = []() -> QWidget* { return nullptr; };

    if constexpr (requires(const QString& directory) { { T::snapshot(directory) } -> std::same_as<bool>; })
        type.snapshot = &T::snapshot;
    else
        type.snapshot = [](const QString&) { return true; };

    return type;
}

} // namespace ToolKit
