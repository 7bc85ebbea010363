#pragma once

#include "Photrel/MainView/WindowActions.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace ToolKit {
class FrostButton;
class FrostLabel;
}

namespace Photrel {

class BatchModel;

// The foot of the list: "Add…", "Clear" while there is something to clear,
// and a line that sums up the list and its results. A long summary wraps
// beside the buttons; where even two lines there would not hold it, it goes
// under them, and the bar grows to hold it.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(BatchModel* model, WindowActions actions, QWidget* parent = nullptr);

    static constexpr int barHeight = 46;
    // Under the summary when it is under the buttons.
    static constexpr int bottomUnderButtons = 10;

    static QString summary(const BatchModel& model);

    ToolKit::FrostButton* addButton() const { return m_add; }
    ToolKit::FrostButton* clearButton() const { return m_clear; }
    ToolKit::FrostLabel* summaryLabel() const { return m_summary; }
    // True while the summary is under the buttons.
    bool stacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Places the summary beside or under the buttons for the current width.
    void arrange();

    BatchModel* m_model;
    WindowActions m_actions;
    ToolKit::FrostButton* m_add;
    ToolKit::FrostButton* m_clear;
    ToolKit::FrostLabel* m_summary;
    QVBoxLayout* m_column;
    QHBoxLayout* m_row;
    bool m_stacked = false;
};

} // namespace Photrel
