/*
 * Drives a real rules panel over a real model and checks both directions: clicks and menu picks
 * must reach the model, and model changes must reach the labels, buttons and cards. The fixture
 * builds both anew for each test, and the tests then read the panel through its accessors. Apart
 * from closing a preset prompt and showing the panel in a window, no events are processed between
 * a step and its check, so the panel has to update within the call that changes it. Menu entries
 * are found by their text. The final test needs no model and looks at a menu button alone.
 */
#include "Relabo/Editors/NumberEditor.h"
#include "Relabo/Editors/CountingFields.h"
#include "Relabo/Editors/RuleEditor.h"
#include "Relabo/Views/FoldButton.h"
#include "Relabo/Views/MenuButton.h"
#include "Relabo/Views/PresetNameDialog.h"
#include "Relabo/Views/RuleCard.h"
#include "Relabo/Views/RulesPanel.h"
#include "Relabo/Editors/TextField.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ModelFixture.h"
#include "TestSupport/ShownMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

using namespace Relabo;

namespace {

class RulesPanelTest : public RelaboTest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        model = makeModel();
        // The panel gets a bare pointer, so the model has to exist first and outlive it.
        panel = std::make_unique<RulesPanel>(model.get(), true);
        // Only one test shows the panel, so it gets its size by hand. Elsewhere visibility is
        // asked with isVisibleTo, which answers as if the given ancestor were on screen.
        panel->resize(340, 900);
    }

    // Separators become "-", so comparing one list covers wording, order and grouping together.
    QStringList menuTitles(const QMenu* menu) const
    {
        QStringList titles;
        for (const QAction* action : menu->actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles;
    }

    // Gives the first action whose raw text matches, or null. Raw text still holds any "&" marks,
    // so a preset with "&" in its name can't be looked up here by its plain name.
    QAction* entry(const QMenu* menu, const QString& title) const
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    // Each rule is a default NumberRule. The test that opens a card's editor as a NumberEditor
    // depends on that.
    void addRules(int count)
    {
        for (int i = 0; i < count; ++i)
            model->addRule(NumberRule{});
    }

    // Members are destroyed in reverse order, so the panel goes before the model it points to.
    // Keep these two lines in this order.
    std::unique_ptr<AppModel> model;
    std::unique_ptr<RulesPanel> panel;
};

} // namespace

TEST_F(RulesPanelTest, TheCountLineSaysHowManyRulesRun)
{
    // Each case is rules, rules switched on, expected line. With all on, one rule is just "1
    // rule", while three also name the running order, which means nothing for a single rule. With
    // some off, "rules" stays plural even for one: "0 of 1 rules".
    const QList<std::tuple<int, int, QString>> cases{
        {0, 0, "Rules run from top to bottom"},
        {1, 1, "1 rule"},
        {1, 0, "0 of 1 rules switched on"},
        {3, 2, "2 of 3 rules switched on"},
        {3, 3, "3 rules, run from top to bottom"},
    };
    for (const auto& [rules, on, text] : cases)
        EXPECT_EQ(RulesPanel::countLine(rules, on), text);

    EXPECT_EQ(panel->header()->subtitleLabel()->text(), QStringLiteral("Rules run from top to bottom"));
    EXPECT_EQ(panel->rulesLabel()->toolTip(), QStringLiteral("Rules run from top to bottom"));
    EXPECT_TRUE(panel->emptyState()->isVisibleTo(panel.get()));
    addRules(3);
    EXPECT_FALSE(panel->emptyState()->isVisibleTo(panel.get()));
    // All three rules start switched on, so one click takes the line from the all-on wording to "2
    // of 3".
    panel->cards()[1]->toggle()->click();
    EXPECT_EQ(panel->header()->subtitleLabel()->text(), QStringLiteral("2 of 3 rules switched on"));
}

TEST_F(RulesPanelTest, TheRenameButtonSaysHowManyFilesAndWaitsForAClearList)
{
    EXPECT_EQ(RulesPanel::renameTitle(0), QStringLiteral("Rename"));
    EXPECT_EQ(RulesPanel::renameTitle(1), QStringLiteral("Rename 1 file"));
    EXPECT_EQ(RulesPanel::renameTitle(12), QStringLiteral("Rename 12 files"));
    // Either argument can hold the button back: 0 and 0 is refused for having nothing to rename,
    // and 12 and 1 is refused by the second count although twelve files are ready.
    EXPECT_FALSE(RulesPanel::canRename(0, 0));
    EXPECT_TRUE(RulesPanel::canRename(1, 0));
    EXPECT_FALSE(RulesPanel::canRename(12, 1));

    EXPECT_EQ(panel->renameButton()->title(), QStringLiteral("Rename"));
    EXPECT_FALSE(panel->renameButton()->isEnabled());
    write("a.txt");
    model->addNow(urls({"a.txt"}));
    // The rule is what gives the listed file a new name. Default numbering turns a.txt into
    // a-001.txt, which makes the count one and enables the button.
    model->addRule(NumberRule{});
    EXPECT_EQ(panel->renameButton()->title(), QStringLiteral("Rename 1 file"));
    EXPECT_TRUE(panel->renameButton()->isEnabled());
    // Without a window the panel's own command carries Ctrl+Return.
    EXPECT_EQ(panel->renameAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_TRUE(panel->renameAction()->isEnabled());
    panel->renameButton()->click();
    // The folder is read straight after the click, so the rename on disk has to be finished by the
    // time click returns.
    EXPECT_EQ(listing(), (QStringList{"a-001.txt", "store"}));
}

TEST_F(RulesPanelTest, PresetsLoadSaveAndDelete)
{
    // A first launch offers the starters; without any, only saving is offered.
    ASSERT_FALSE(model->presets().isEmpty());
    // The loop walks a copy, because deletePreset changes the model's own list and would
    // invalidate iterators into it.
    for (const Preset& preset : QList<Preset>(model->presets()))
        model->deletePreset(preset.id);
    EXPECT_EQ(menuTitles(panel->presetsMenu()), (QStringList{"Save Current Rules as a Preset…"}));
    // With no rules there is nothing to save: the entry stays in the menu but is disabled.
    EXPECT_FALSE(entry(panel->presetsMenu(), "Save Current Rules as a Preset…")->isEnabled());

    addRules(2);
    QAction* save = entry(panel->presetsMenu(), "Save Current Rules as a Preset…");
    ASSERT_TRUE(save->isEnabled());
    // The prompt must not block. trigger has to return while the dialog is still open, or the
    // lines that fill it in would never run.
    save->trigger();
    ASSERT_NE(panel->presetPrompt(), nullptr);
    PresetNameDialog* prompt = panel->presetPrompt();
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Save these rules as a preset"));
    EXPECT_EQ(prompt->nameField()->placeholder(), QStringLiteral("Preset name"));
    // The spaces around the name are there to be trimmed: the menu below lists "Trip".
    prompt->nameField()->lineEdit()->setText(QStringLiteral("  Trip  "));
    prompt->saveButton()->click();
    // Lets anything posted by the closing dialog run before the menu is read or the next prompt is
    // opened.
    QApplication::processEvents();
    EXPECT_EQ(menuTitles(panel->presetsMenu()),
              (QStringList{"Trip", "-", "Save Current Rules as a Preset…", "Delete a Preset"}));

    // Loading replaces the rules with copies under new ids, every card unfolded.
    const QList<Rule> before = model->rules();
    // A folded card and a third rule are set up so that loading has something to undo: afterwards
    // there must be two rules and no folded card.
    model->setCollapsed({before[0].id});
    model->addRule(CaseRule{});
    entry(panel->presetsMenu(), "Trip")->trigger();
    ASSERT_EQ(model->rules().size(), 2);
    EXPECT_NE(model->rules()[0].id, before[0].id);
    EXPECT_TRUE(model->collapsed().isEmpty());
    for (RuleCard* card : panel->cards())
        EXPECT_FALSE(card->folded());

    // Cancel saves nothing; a name of line breaks saves nothing either.
    entry(panel->presetsMenu(), "Save Current Rules as a Preset…")->trigger();
    panel->presetPrompt()->nameField()->lineEdit()->setText(QStringLiteral("Other"));
    panel->presetPrompt()->cancelButton()->click();
    QApplication::processEvents();
    entry(panel->presetsMenu(), "Save Current Rules as a Preset…")->trigger();
    panel->presetPrompt()->nameField()->lineEdit()->setText(QStringLiteral("\n\n"));
    panel->presetPrompt()->saveButton()->click();
    QApplication::processEvents();
    // One check covers both attempts: "Trip" is still the only preset.
    EXPECT_EQ(model->presets().size(), 1);

    QMenu* remove = entry(panel->presetsMenu(), "Delete a Preset")->menu();
    ASSERT_NE(remove, nullptr);
    // Picking a name in the submenu deletes it at once, without a prompt. As it was the last
    // preset, the separator and the delete entry must go as well.
    entry(remove, "Trip")->trigger();
    EXPECT_EQ(menuTitles(panel->presetsMenu()), (QStringList{"Save Current Rules as a Preset…"}));
}

// A preset is listed by its name exactly as stored: an "&" in it is shown,
// not taken for the mark of a shortcut key ("Tom _Jerry").
TEST_F(RulesPanelTest, PresetNamesShowAsWrittenInBothMenus)
{
    for (const Preset& preset : QList<Preset>(model->presets()))
        model->deletePreset(preset.id);
    addRules(1);
    // The names put "&" before a space, doubled, at the start and at the end, since Qt's menus
    // treat these positions differently.
    const QStringList names{"Tom & Jerry", "R&D && more", "&Trip", "End &"};
    for (const QString& name : names)
        model->savePreset(name);
    // The expected names are read back from the model, so the test doesn't depend on the order in
    // which presets are kept.
    QStringList stored;
    for (const Preset& preset : model->presets())
        stored << preset.name;
    ASSERT_EQ(stored.size(), names.size());

    // shownMenu is used instead of menuTitles because an action's raw text has to double an "&"
    // for it to appear, and would not equal the stored name.
    const QStringList listed = TestSupport::shownMenu(*panel->presetsMenu());
    QAction* deleting = entry(panel->presetsMenu(), "Delete a Preset");
    ASSERT_NE(deleting, nullptr);
    EXPECT_EQ(TestSupport::shownMenu(*deleting->menu()), stored);
    // The main menu also holds the save and delete entries, so here each name only has to be
    // present, while the submenu above must match the stored list exactly.
    for (const QString& name : names)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " in " << listed.join(" | ").toStdString();

    // Each entry still picks its own preset.
    for (QAction* action : deleting->menu()->actions())
        if (action->text().contains(QStringLiteral("Jerry")))
            action->trigger();
    // Only one of the four names contains "Jerry", so exactly one preset must be gone and the
    // other three must keep their order.
    QStringList left;
    for (const Preset& preset : model->presets())
        left << preset.name;
    stored.removeOne(QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(left, stored);
}

TEST_F(RulesPanelTest, TheAddRuleMenuOffersEveryKindAndAddsAtTheBottom)
{
    EXPECT_EQ(menuTitles(panel->addRuleMenu()),
              (QStringList{"Replace Text", "Add Text", "Remove Characters", "Numbering", "Date", "Change Case",
                           "Extension", "New Name Template"}));
    // One rule is there beforehand, otherwise adding at the bottom could not be told from adding
    // at the top.
    addRules(1);
    entry(panel->addRuleMenu(), "Change Case")->trigger();
    ASSERT_EQ(panel->cards().size(), 2);
    RuleCard* added = panel->cards().last();
    EXPECT_EQ(added->titleLabel()->text(), QStringLiteral("Change Case"));
    EXPECT_TRUE(added->toggle()->isOn());
    EXPECT_FALSE(added->folded());
}

TEST_F(RulesPanelTest, CardsMoveSwitchFoldAndGo)
{
    addRules(3);
    QList<RuleCard*> cards = panel->cards();
    ASSERT_EQ(cards.size(), 3);
    // The first card can't go up and the last can't go down; the middle one can go up.
    EXPECT_FALSE(cards[0]->upButton()->isEnabled());
    EXPECT_TRUE(cards[0]->downButton()->isEnabled());
    EXPECT_TRUE(cards[1]->upButton()->isEnabled());
    EXPECT_FALSE(cards[2]->downButton()->isEnabled());

    // Off: dimmed, editor disabled, the switch says how to bring it back.
    RuleCard* card = cards[1];
    card->toggle()->click();
    EXPECT_FALSE(model->rules()[1].enabled);
    EXPECT_DOUBLE_EQ(card->opacity(), 0.6);
    EXPECT_FALSE(card->editor()->isEnabled());
    EXPECT_EQ(card->toggle()->toolTip(), QStringLiteral("Switch this rule back on"));
    EXPECT_TRUE(card->upButton()->isEnabled()) << "the buttons stay usable";
    card->toggle()->click();
    EXPECT_DOUBLE_EQ(card->opacity(), 1.0);
    EXPECT_EQ(card->toggle()->toolTip(), QStringLiteral("Switch this rule off without removing it"));

    EXPECT_EQ(card->foldButton()->title(), QStringLiteral("Hide settings"));
    EXPECT_EQ(card->foldButton()->symbol(), QStringLiteral("chevron.up"));
    card->foldButton()->click();
    EXPECT_TRUE(card->folded());
    EXPECT_EQ(card->foldButton()->title(), QStringLiteral("Settings"));
    EXPECT_EQ(card->foldButton()->symbol(), QStringLiteral("chevron.down"));
    EXPECT_FALSE(card->editor()->isVisibleTo(card));

    // Moving keeps the card with its rule.
    const QUuid id = card->ruleId();
    // The card is still folded and second in the list. It is compared by pointer and used again
    // below, so the panel has to move the existing widget rather than build new cards.
    card->upButton()->click();
    EXPECT_EQ(model->rules()[0].id, id);
    EXPECT_EQ(panel->cards()[0], card);
    EXPECT_FALSE(card->upButton()->isEnabled());

    // An edit in the card's editor lands in the model and its summary at once.
    auto* number = card->editor()->editorAs<NumberEditor>();
    number->counting()->startField()->lineEdit()->setText(QStringLiteral("40"));
    // setText on a QLineEdit emits neither textEdited nor editingFinished, so the value is
    // committed by hand.
    number->counting()->startField()->commit();
    EXPECT_EQ(std::get<NumberRule>(model->rules()[0].kind).start, 40);
    // Compared with the summary made from the model's rule, not with fixed words, so the wording
    // may change without breaking this test.
    EXPECT_EQ(card->summaryLabel()->text(), Rule::summary(model->rules()[0].kind));

    // The button belongs to the card it removes, so the card pointer is not used after this click;
    // the panel is asked again instead.
    card->removeButton()->click();
    EXPECT_EQ(model->rules().size(), 2);
    EXPECT_EQ(panel->cards().size(), 2);
}

TEST_F(RulesPanelTest, ASummaryThatWrapsNeverBreaksInsideATypedPattern)
{
    DateRule date;
    date.source = DateSource::captured;
    date.format = QStringLiteral("yyyy-MM-dd");
    TemplateRule pattern;
    pattern.pattern = QStringLiteral("{parent}-{date}-{name}-{n}");
    model->addRule(date);
    model->addRule(pattern);
    // The summary's real width is needed below, and it is known only once the window has been laid
    // out.
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->cards().size(), 2);

    struct Case {
        int card;
        QString typed;
    };
    for (const Case& c : {Case{0, date.format}, Case{1, pattern.pattern}}) {
        SCOPED_TRACE(c.typed.toStdString());
        ToolKit::FrostLabel* summary = panel->cards()[c.card]->summaryLabel();
        EXPECT_EQ(summary->text(), Rule::summary(model->rules()[c.card].kind));
        // At the card's own width and a narrower one the pattern stays on one line.
        for (const int width : {summary->width(), 200}) {
            SCOPED_TRACE(width);
            const QStringList lines = summary->linesAt(width);
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                    [&c](const QString& line) { return line.contains(c.typed); }))
                << lines.join(QStringLiteral(" / ")).toStdString();
            // Wrapping may drop the space at a break, so spaces are taken out on both sides. What
            // remains must be equal, which shows that no character was lost or added.
            EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), summary->text().remove(QLatin1Char(' ')));
        }
    }

    // Another format set on the rule is kept whole as well.
    DateRule longer = date;
    // Unlike the first format this one contains a space, where ordinary word wrapping could break
    // it.
    longer.format = QStringLiteral("dd-MM-yyyy HH.mm");
    Rule edited = model->rules()[0];
    edited.kind = longer;
    // The edited copy keeps its id and changes only its kind, so the binding writes to the same
    // rule and the first card shows the result.
    panel->binding(model->rules()[0]).set(edited);
    ToolKit::FrostLabel* summary = panel->cards()[0]->summaryLabel();
    const QStringList lines = summary->linesAt(200);
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                            [](const QString& line) { return line.contains(QStringLiteral("dd-MM-yyyy HH.mm")); }))
        << lines.join(QStringLiteral(" / ")).toStdString();
}

TEST_F(RulesPanelTest, ARemovedRulesBindingWritesNothingBack)
{
    addRules(2);
    // Taken as a copy, since the rule is about to leave the model's list.
    const Rule gone = model->rules()[0];
    const RuleBinding binding = panel->binding(gone);
    // The binding is made before the removal on purpose: it is the late write from such a leftover
    // binding that must change nothing.
    model->removeRule(gone.id);
    Rule edited = gone;
    edited.enabled = false;
    binding.set(edited);
    EXPECT_EQ(model->rules().size(), 1);
    EXPECT_NE(model->rules()[0].id, gone.id);
    EXPECT_EQ(binding.get(), gone) << "it reads the rule it was made from";

    // The counterpart: a binding to a rule still in the list does write. Without it, a set that
    // did nothing at all would pass the checks above.
    const Rule kept = model->rules()[0];
    const RuleBinding live = panel->binding(kept);
    Rule off = kept;
    off.enabled = false;
    live.set(off);
    EXPECT_FALSE(model->rules()[0].enabled);
}

TEST(MenuButton, OpensTheCallersMenuAndOnlyItsBorderAnswersThePointer)
{
    auto* menu = new QMenu;
    // The only entry is disabled, yet the button must stay enabled, as the last check shows: its
    // state doesn't follow its entries.
    QAction* disabled = menu->addAction(QStringLiteral("Not now"));
    disabled->setEnabled(false);
    MenuButton button(QStringLiteral("Presets"), std::nullopt, menu);
    MenuButton withSymbol(QStringLiteral("Presets"), QStringLiteral("plus"), new QMenu);
    EXPECT_EQ(button.menu(), menu);
    EXPECT_EQ(button.sizeHint().height(), 28);
    // Both buttons have the same title, so the extra width can only come from the symbol.
    EXPECT_GT(withSymbol.sizeHint().width(), button.sizeHint().width());
    MenuButton longer(QStringLiteral("A much longer title than that"), std::nullopt, new QMenu);
    EXPECT_GT(longer.sizeHint().width(), button.sizeHint().width()) << "a long title grows the button";
    EXPECT_EQ(button.borderColor(), ToolKit::Frost::borderStrong());
    // Hovering is set by hand, so the border colour can be checked without a pointer or a visible
    // window.
    button.setHovering(true);
    EXPECT_EQ(button.borderColor(), ToolKit::Frost::text());
    EXPECT_TRUE(button.isEnabled());
}
