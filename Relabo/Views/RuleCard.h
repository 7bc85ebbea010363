#pragma once

#include "Relabo/Views/RuleBinding.h"

#include <QWidget>


namespace ToolKit {
class FrostCard;
class FrostIcon;
class FrostIconButton;
class FrostLabel;
class FrostToggle;
} // namespace ToolKit

namespace Relabo {

class AppModel;
class CardDimmer;
class FoldButton;
class RuleEditor;

// One rule in the rules list: its kind, a summary of its settings, a switch,
// its editor in place (folded away on request) and buttons to run it earlier
// or later or to remove it. It keeps nothing: everything is read through its
// binding and the model's folded set each time refresh() runs.
class RuleCard : public QWidget {
    Q_OBJECT
public:
    RuleCard(RuleBinding binding, AppModel* model, int position, QWidget* parent = nullptr);

    static constexpr qreal offOpacity = 0.6;

    // Shows the rule as it is now, at its place in the list.
    void refresh(int position);

    QUuid ruleId() const { return m_id; }
    int position() const { return m_position; }
    bool folded() const;
    // The whole card's opacity: dimmed while the rule is off.
    qreal opacity() const;

    ToolKit::FrostLabel* titleLabel() const { return m_title; }
    ToolKit::FrostLabel* summaryLabel() const { return m_summary; }
    ToolKit::FrostToggle* toggle() const { return m_toggle; }
    RuleEditor* editor() const { return m_editor; }
    FoldButton* foldButton() const { return m_fold; }
    ToolKit::FrostIconButton* upButton() const { return m_up; }
    ToolKit::FrostIconButton* downButton() const { return m_down; }
    ToolKit::FrostIconButton* removeButton() const { return m_remove; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write(const Rule& rule);
    void fitSummary();
    int ruleCount() const;

    RuleBinding m_binding;
    AppModel* m_model;
    QUuid m_id;
    int m_position;
    ToolKit::FrostCard* m_card;
    ToolKit::FrostIcon* m_icon;
    ToolKit::FrostLabel* m_title;
    ToolKit::FrostLabel* m_summary;
    ToolKit::FrostToggle* m_toggle;
    RuleEditor* m_editor;
    FoldButton* m_fold;
    ToolKit::FrostIconButton* m_up;
    ToolKit::FrostIconButton* m_down;
    ToolKit::FrostIconButton* m_remove;
    CardDimmer* m_dimming;
};

} // namespace Relabo
