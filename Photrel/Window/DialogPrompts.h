#pragma once

#include "Photrel/Window/Prompts.h"

namespace Photrel {

// The converter's panels and alerts as this desktop's file dialogs and
// message boxes.
class DialogPrompts : public Prompts {
public:
    void chooseImages(QWidget* window, std::function<void(const QList<QUrl>&)> done) override;
    std::optional<QUrl> chooseFolder(QWidget* window, const std::optional<QUrl>& start) override;
    bool confirmReplace(QWidget* window, const QString& message, const QString& informative) override;
    bool confirmQuit(const QString& message, const QString& informative) override;
};

} // namespace Photrel
