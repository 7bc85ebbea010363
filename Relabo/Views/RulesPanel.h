#pragma once

#include "Relabo/Views/RuleBinding.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace ToolKit {
class FrostButton;
class FrostHeader;
class FrostLabel;
} // namespace ToolKit

namespace Relabo {

class AppModel;
class MenuButton;
class PresetNameDialog;
class RuleCard;

// The left column of the renamer: the rule cards in running order with a
// count line, the "Add Rule" and "Presets" menus, and the Rename button.
// Every change goes to the model at once; the panel follows its signals.
class RulesPanel : public QWidget {
    Q_OBJECT
public:
    // The rename action is the window's (its Ctrl+Return lives in the menu);
    // without one the panel makes its own, with the shortcut on itself.
    RulesPanel(AppModel* model, bool showsHeader, QAction* renameAction = nullptr, QWidget* parent = nullptr);

    // The count text for N rules of which K are switched on.
    static QString countLine(int rules, int switchedOn);
    QString countLine() const;
    // The Rename button's title for a number of changing files.
    static QString renameTitle(int changes);
    // Whether Rename can run: something changes and nothing is wrong.
    static bool canRename(int changes, int problems) { return changes >= 1 && problems == 0; }

    RuleBinding binding(const Rule& rule) const { return RuleBinding::live(m_model, rule); }

    ToolKit::FrostHeader* header() const { return m_header; }
    ToolKit::FrostLabel* rulesLabel() const { return m_rulesLabel; }
    MenuButton* presetsButton() const { return m_presets; }
    MenuButton* addRuleButton() const { return m_addRule; }
    QMenu* presetsMenu() const;
    QMenu* addRuleMenu() const;
    QList<RuleCard*> cards() const;
    QWidget* emptyState() const { return m_empty; }
    ToolKit::FrostButton* renameButton() const { return m_rename; }
    QAction* renameAction() const { return m_renameAction; }
    // The preset-name prompt while it is open.
    PresetNameDialog* presetPrompt() const;
    // Opens the prompt as "Save Current Rules as a Preset…" does.
    void askForPresetName();

private:
    void rebuildPresetsMenu();
    void syncCards();
    void syncCounts();

    AppModel* m_model;
    ToolKit::FrostHeader* m_header = nullptr;
    ToolKit::FrostLabel* m_rulesLabel;
    MenuButton* m_presets;
    MenuButton* m_addRule;
    QScrollArea* m_scroll;
    QWidget* m_cardsHolder;
    QVBoxLayout* m_cardsLayout;
    QWidget* m_empty;
    ToolKit::FrostButton* m_rename;
    QAction* m_renameAction;
    QHash<QUuid, RuleCard*> m_cards;
    QPointer<PresetNameDialog> m_prompt;
};

} // namespace Relabo
