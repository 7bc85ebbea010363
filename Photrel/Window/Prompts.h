#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace Photrel {

// The panels and alerts the converter's shell shows: the real dialogs on
// screen, or a scripted stand-in in tests and self-tests.
class Prompts {
public:
    virtual ~Prompts() = default;

    // The panel that adds images: over the window (window-modal) when there
    // is one, free-standing otherwise. `done` gets the chosen files, or
    // nothing when the panel was cancelled.
    virtual void chooseImages(QWidget* window, std::function<void(const QList<QUrl>&)> done) = 0;
    // The application-modal folder chooser, owned by the window when there
    // is one; none when cancelled.
    virtual std::optional<QUrl> chooseFolder(QWidget* window, const std::optional<QUrl>& start) = 0;
    // The warning before originals are replaced; true for "Replace Originals".
    virtual bool confirmReplace(QWidget* window, const QString& message, const QString& informative) = 0;
    // The question before quitting mid-batch; true for "Quit".
    virtual bool confirmQuit(const QString& message, const QString& informative) = 0;
};

} // namespace Photrel
