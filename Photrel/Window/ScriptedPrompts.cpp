/*
 * Records what each prompt was asked and answers at once from preset fields, so callers run
 * without a user.
 */
#include "Photrel/Window/ScriptedPrompts.h"

namespace Photrel {

void ScriptedPrompts::chooseImages(QWidget* window, std::function<void(const QList<QUrl>&)> done)
{
    ++imagePanels;
    imageWindows.append(window);
    // With no images set, the panel is still counted but `done` isn't called, as when a user
    // cancels.
    if (images && done)
        done(*images);
}

std::optional<QUrl> ScriptedPrompts::chooseFolder(QWidget*, const std::optional<QUrl>&)
{
    ++folderPanels;
    return folder;
}

bool ScriptedPrompts::confirmReplace(QWidget* window, const QString& message, const QString& informative)
{
    replaceWindow = window;
    alerts << message << informative;
    return replace;
}

bool ScriptedPrompts::confirmQuit(const QString& message, const QString& informative)
{
    alerts << message << informative;
    return quit;
}

} // namespace Photrel
