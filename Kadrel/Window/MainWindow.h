#pragma once

#include "ToolKit/Window/ToolWindow.h"

namespace Kadrel {

class AppModel;
class ContentView;

// The framer's own window: its menu bar above the content. Closing only hides
// it (the same window comes back with its screenshot and settings); moving or
// resizing it is reported so its place can be remembered.
class MainWindow : public ToolKit::ToolWindow {
    Q_OBJECT
public:
    MainWindow(AppModel* model, QMenuBar* menu, QWidget* parent = nullptr);

    ContentView* content() const { return m_content; }

private:
    ContentView* m_content;
};

} // namespace Kadrel
