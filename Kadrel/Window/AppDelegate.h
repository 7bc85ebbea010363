#pragma once

#include "ToolKit/Window/WindowShell.h"

class QWidget;

namespace Kadrel {

class AppModel;

// The framer's window controller: its persisting model, its one main window
// (made on first show, hidden when closed, shown again as it was) and its
// menu bar.
class AppDelegate : public ToolKit::WindowShell {
    Q_OBJECT
public:
    static constexpr int contentWidth = 1100;
    static constexpr int contentHeight = 720;
    static constexpr int leastWidth = 820;
    static constexpr int leastHeight = 600;

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    AppModel* model() const { return m_model; }
    QWidget* window() const { return shellWindow(); }

    void showMainWindow();
    // Closes the window for good; the next show makes a new one where the
    // last one was.
    void closeWindow() { WindowShell::closeWindow(); }

    // The menu commands.
    void openFile();
    void saveImage();
    void copyImage();
    void pasteImage();
    void resetSettings();
    // Enables the items from the model's state and the focused field.
    void validate();

protected:
    void fillMenu(QMenuBar* bar) override;
    QWidget* makeWindow() override;
    void showFromMenu() override { showMainWindow(); }

private:
    QWidget* editedTextField() const;

    AppModel* m_model;
};

} // namespace Kadrel
