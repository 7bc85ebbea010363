#pragma once

#include "Leafrin/Views/ViewContext.h"

#include <QWidget>

namespace ToolKit {
class FrostButton;
}

namespace Leafrin {

class AppModel;

// The compress pane: the open PDF, how small to make it, what came out and
// the one button for the current state. Everything it shows is the model's.
class CompressView : public QWidget {
    Q_OBJECT
public:
    CompressView(AppModel* model, const ViewContext& context, QWidget* parent = nullptr);

    // "62% smaller" for a saved share of 0.62; below a tenth one decimal.
    static QString savingText(double saving);
    // "Pictures up to 1750 px · JPEG 55%"
    static QString presetDetail(int position);

    ToolKit::FrostButton* actionButton() const { return m_action; }
    QList<QWidget*> presetCards() const { return m_cards; }
    QString originalText() const { return m_originalText; }
    // The title of the card that shows the state ("" for the result card).
    QString stateTitle() const { return m_stateTitle; }

private:
    void rebuild();

    AppModel* m_model;
    ViewContext m_context;
    ToolKit::FrostButton* m_action = nullptr;
    QList<QWidget*> m_cards;
    QString m_originalText;
    QString m_stateTitle;
};

} // namespace Leafrin
