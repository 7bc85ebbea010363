#pragma once

#include <QWidget>

class QMenuBar;
class QVBoxLayout;

namespace ToolKit {

// A tool's own window with a content class of its own: the menu bar above the
// content, which takes all the room. Closing it only hides it, so the same
// window comes back; it says so first, while its place is worth remembering.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QMenuBar* menu, QWidget* parent = nullptr);

signals:
    // Before the window hides.
    void closing();

protected:
    // Puts the content below the menu bar.
    void setContent(QWidget* content);

    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_stack;
};

} // namespace ToolKit
