#pragma once

#include "Leafrin/Bench/Tool.h"

#include <QWidget>

namespace ToolKit {
class FrostButton;
}

namespace Leafrin {

class AppModel;

// The organise and sign panes as far as they go without their page views:
// the open PDF and the button that saves its copy.
class CopyPane : public QWidget {
    Q_OBJECT
public:
    CopyPane(AppModel* model, Tool tool, QWidget* parent = nullptr);

    ToolKit::FrostButton* saveButton() const { return m_save; }

private:
    void refresh();

    AppModel* m_model;
    Tool m_tool;
    ToolKit::FrostButton* m_save;
};

} // namespace Leafrin
