#pragma once

#include "Photrel/MainView/WindowActions.h"

#include <QWidget>

namespace ToolKit {
class FrostButton;
class FrostLabel;
}

namespace Photrel {

class BatchModel;

// The foot of the list: "Add…", "Clear" while there is something to clear,
// and one line that sums up the list and its results.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(BatchModel* model, WindowActions actions, QWidget* parent = nullptr);

    static constexpr int barHeight = 46;

    static QString summary(const BatchModel& model);

    ToolKit::FrostButton* addButton() const { return m_add; }
    ToolKit::FrostButton* clearButton() const { return m_clear; }
    ToolKit::FrostLabel* summaryLabel() const { return m_summary; }

private:
    void refresh();

    BatchModel* m_model;
    WindowActions m_actions;
    ToolKit::FrostButton* m_add;
    ToolKit::FrostButton* m_clear;
    ToolKit::FrostLabel* m_summary;
};

} // namespace Photrel
