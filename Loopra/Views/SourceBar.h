#pragma once

#include "Loopra/Views/WindowActions.h"

#include <QPointer>
#include <QWidget>

namespace ToolKit {
class FrostButton;
class FrostLabel;
}

namespace Loopra {

class ClipModel;

// The open clip's name and facts above the preview, with a button for another.
class SourceBar : public QWidget {
    Q_OBJECT
public:
    SourceBar(ClipModel* model, WindowActions actions, QWidget* parent = nullptr);

    QString factsShown() const;
    bool openEnabled() const;
    ToolKit::FrostLabel* nameLabel() const { return m_name; }
    ToolKit::FrostButton* openButton() const { return m_open; }

private:
    void refresh();

    QPointer<ClipModel> m_model;
    ToolKit::FrostLabel* m_name;
    ToolKit::FrostLabel* m_facts;
    ToolKit::FrostButton* m_open;
};

} // namespace Loopra
