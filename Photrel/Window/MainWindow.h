#pragma once

#include "Photrel/MainView/WindowActions.h"

#include <QWidget>

class QMenuBar;

namespace Photrel {

class BatchModel;
class MainView;

// The converter's own window: its menu bar above the main view. Closing only
// hides it, so the same window comes back with its list and view state.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(BatchModel* model, QMenuBar* menu, const WindowActions& actions, QWidget* parent = nullptr);

    static constexpr int contentWidth = 960;
    static constexpr int contentHeight = 680;
    static constexpr int leastWidth = 780;
    static constexpr int leastHeight = 548;

    MainView* content() const { return m_content; }

signals:
    // The window is about to hide.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MainView* m_content;
};

} // namespace Photrel
