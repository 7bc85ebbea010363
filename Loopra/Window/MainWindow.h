#pragma once

#include "ToolKit/Window/ToolWindow.h"

namespace Loopra {

class MainView;

// The editor's own window: its menu bar above the editor. Closing only hides it.
class MainWindow : public ToolKit::ToolWindow {
    Q_OBJECT
public:
    MainWindow(MainView* content, QMenuBar* menu, QWidget* parent = nullptr);

    MainView* content() const { return m_content; }

private:
    MainView* m_content;
};

} // namespace Loopra
