#pragma once

#include <QWidget>

class QMenuBar;

namespace Loopra {

class MainView;

// The editor's own window: its menu bar above the editor. Closing only hides it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(MainView* content, QMenuBar* menu, QWidget* parent = nullptr);

    MainView* content() const { return m_content; }

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainView* m_content;
};

} // namespace Loopra
