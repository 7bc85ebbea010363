#pragma once

#include "Photrel/Window/Prompts.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace Photrel {

// Panels and alerts that answer as told and remember what they were asked,
// for tests and the self-test; nothing shows on screen.
class ScriptedPrompts : public Prompts {
public:
    // What the next panels and alerts answer.
    std::optional<QList<QUrl>> images;       // none: the panel is cancelled
    std::optional<QUrl> folder;              // none: the chooser is cancelled
    bool replace = false;
    bool quit = false;

    // What was asked.
    int imagePanels = 0;
    int folderPanels = 0;
    QList<QPointer<QWidget>> imageWindows;   // the window each image panel was over (null: free-standing)
    QWidget* replaceWindow = nullptr;
    QStringList alerts;                      // message, then informative text, per alert

    void chooseImages(QWidget* window, std::function<void(const QList<QUrl>&)> done) override;
    std::optional<QUrl> chooseFolder(QWidget* window, const std::optional<QUrl>& start) override;
    bool confirmReplace(QWidget* window, const QString& message, const QString& informative) override;
    bool confirmQuit(const QString& message, const QString& informative) override;
};

} // namespace Photrel
