#pragma once

#include <QWidget>

class QMenuBar;

namespace Kadrel {

class AppModel;
class ContentView;

// The framer's own window: its menu bar above the content. Closing only hides
// it; moving or resizing it is reported so its place can be remembered.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(AppModel* model, QMenuBar* menu, QWidget* parent = nullptr);

    ContentView* content() const { return m_content; }

signals:
    // Before the window hides: its place is worth remembering now.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ContentView* m_content;
};

} // namespace Kadrel
