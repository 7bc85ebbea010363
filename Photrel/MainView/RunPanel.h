#pragma once

#include "Photrel/MainView/WindowActions.h"

#include <QWidget>

namespace ToolKit {
class FrostButton;
class FrostLabel;
class FrostProgress;
}

namespace Photrel {

class BatchModel;

// The foot of the settings column: the button that converts what is pending
// and one that shows the results, or, while a batch runs, its progress and
// Stop.
class RunPanel : public QWidget {
    Q_OBJECT
public:
    RunPanel(BatchModel* model, WindowActions actions, QWidget* parent = nullptr);

    // "Convert", "All Converted", "Try the Failed Image Again", "Convert 3 Images"…
    static QString convertTitle(const BatchModel& model);
    // runFinished over runTotal; 0 for a run of none.
    static double fraction(const BatchModel& model);

    ToolKit::FrostButton* primaryButton() const { return m_primary; }
    ToolKit::FrostButton* revealButton() const { return m_reveal; }
    ToolKit::FrostButton* stopButton() const { return m_stop; }
    ToolKit::FrostLabel* progressLabel() const { return m_progressText; }
    ToolKit::FrostProgress* progressBar() const { return m_bar; }

private:
    void refresh();

    BatchModel* m_model;
    WindowActions m_actions;
    QWidget* m_idle;
    QWidget* m_running;
    ToolKit::FrostButton* m_primary;
    ToolKit::FrostButton* m_reveal;
    ToolKit::FrostButton* m_stop;
    ToolKit::FrostLabel* m_progressText;
    ToolKit::FrostProgress* m_bar;
};

} // namespace Photrel
