#include "Relabo/Editors/AddEditor.h"
#include "Relabo/Editors/CaseEditor.h"
#include "Relabo/Editors/CountingFields.h"
#include "Relabo/Editors/DateEditor.h"
#include "Relabo/Editors/DateFields.h"
#include "Relabo/Editors/ExtensionEditor.h"
#include "Relabo/Editors/FormatMenuButton.h"
#include "Relabo/Editors/FormatNow.h"
#include "Relabo/Editors/NumberEditor.h"
#include "Relabo/Editors/PlacementPicker.h"
#include "Relabo/Editors/RemoveEditor.h"
#include "Relabo/Editors/ReplaceEditor.h"
#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/RuleEditor.h"
#include "Relabo/Editors/TemplateEditor.h"
#include "Relabo/Editors/TextField.h"
#include "Relabo/Editors/TokenButton.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "Fixtures.h"

#include <QLineEdit>
#include <QMenu>

using namespace Relabo;

namespace {

// An editor of one rule kind with everything it writes kept.
class EditorTest : public ::testing::Test {
protected:
    std::unique_ptr<RuleEditor> editorFor(const Rule::Kind& kind)
    {
        auto editor = std::make_unique<RuleEditor>(kind, [this](const Rule::Kind& next) { writes.append(next); });
        editor->resize(320, 400);
        return editor;
    }

    template <typename Settings>
    Settings last() const
    {
        EXPECT_FALSE(writes.isEmpty());
        if (writes.isEmpty())
            return {};
        EXPECT_TRUE(std::holds_alternative<Settings>(writes.last())) << "a write changed the rule's kind";
        const Settings* settings = std::get_if<Settings>(&writes.last());
        return settings ? *settings : Settings{};
    }

    static void type(TextField* field, const QString& text)
    {
        field->lineEdit()->setText(text);
        emit field->lineEdit()->textEdited(text);
    }

    static void enter(ToolKit::FrostNumberField* field, qint64 value)
    {
        field->lineEdit()->setText(QString::number(value));
        field->commit();
    }

    static bool shows(const QWidget* widget, const QWidget* within) { return widget->isVisibleTo(within); }

    QList<Rule::Kind> writes;
};

} // namespace

TEST_F(EditorTest, EveryKindShowsItsEditorAndAnEditKeepsTheKind)
{
    for (const Rule::Kind& kind : Rule::defaults()) {
        SCOPED_TRACE(Rule::caseName(kind).toStdString());
        writes.clear();
        auto editor = editorFor(kind);
        ASSERT_NE(editor->editor(), nullptr);
        // Each editor's first row can be written; the kind stays what it was.
        if (auto* e = editor->editorAs<ReplaceEditor>()) {
            type(e->findField(), QStringLiteral("IMG_"));
            EXPECT_EQ(last<ReplaceRule>().find, QStringLiteral("IMG_"));
        } else if (auto* e = editor->editorAs<AddEditor>()) {
            type(e->textField(), QStringLiteral("Trip "));
            EXPECT_EQ(last<AddRule>().text, QStringLiteral("Trip "));
        } else if (auto* e = editor->editorAs<RemoveEditor>()) {
            enter(e->countField(), 4);
            EXPECT_EQ(last<RemoveRule>().count, 4);
        } else if (auto* e = editor->editorAs<NumberEditor>()) {
            enter(e->counting()->startField(), 40);
            EXPECT_EQ(last<NumberRule>().start, 40);
        } else if (auto* e = editor->editorAs<DateEditor>()) {
            type(e->dateFields()->formatField(), QStringLiteral("yyyy"));
            EXPECT_EQ(last<DateRule>().format, QStringLiteral("yyyy"));
        } else if (auto* e = editor->editorAs<CaseEditor>()) {
            emit e->modeMenu()->selectionChanged(static_cast<int>(CaseMode::kebab));
            EXPECT_EQ(last<CaseRule>().mode, CaseMode::kebab);
        } else if (auto* e = editor->editorAs<ExtensionEditor>()) {
            emit e->modeMenu()->selectionChanged(static_cast<int>(ExtensionMode::remove));
            EXPECT_EQ(last<ExtensionRule>().mode, ExtensionMode::remove);
        } else if (auto* e = editor->editorAs<TemplateEditor>()) {
            type(e->templateField(), QStringLiteral("{parent}"));
            EXPECT_EQ(last<TemplateRule>().pattern, QStringLiteral("{parent}"));
        } else {
            ADD_FAILURE() << "no editor of this kind";
        }
        EXPECT_EQ(writes.last().index(), kind.index());
    }
}

// The counter's, the date's, the placement's and the separator's fields
// each write their own member of the rule they edit.
TEST_F(EditorTest, SharedFieldsWriteTheMembersOfEachRule)
{
    {
        SCOPED_TRACE("numbering");
        auto editor = editorFor(NumberRule{});
        auto* e = editor->editorAs<NumberEditor>();
        enter(e->counting()->stepField(), 5);
        EXPECT_EQ(last<NumberRule>().step, 5);
        enter(e->counting()->paddingField(), 4);
        EXPECT_EQ(last<NumberRule>().padding, 4);
        emit e->counting()->perFolderRow()->toggle()->toggled(true);
        EXPECT_TRUE(last<NumberRule>().perFolder);
        emit e->placement()->whereMenu()->selectionChanged(static_cast<int>(Placement::position));
        enter(e->placement()->afterField(), 3);
        EXPECT_EQ(last<NumberRule>().placement, Placement::position);
        EXPECT_EQ(last<NumberRule>().index, 3);
        emit e->placement()->whereMenu()->selectionChanged(static_cast<int>(Placement::prefix));
        type(e->separatorField(), QStringLiteral("_"));
        EXPECT_EQ(last<NumberRule>().separator, QStringLiteral("_"));
        EXPECT_EQ(last<NumberRule>().step, 5) << "every edit keeps the others";
    }
    {
        SCOPED_TRACE("template");
        auto editor = editorFor(TemplateRule{});
        auto* e = editor->editorAs<TemplateEditor>();
        enter(e->counting()->startField(), 7);
        enter(e->counting()->stepField(), 2);
        enter(e->counting()->paddingField(), 5);
        emit e->counting()->perFolderRow()->toggle()->toggled(true);
        emit e->dateFields()->sourceMenu()->selectionChanged(static_cast<int>(DateSource::modified));
        type(e->dateFields()->formatField(), QStringLiteral("yyyy"));
        emit e->dateFields()->fallbackRow()->toggle()->toggled(false);
        const TemplateRule written = last<TemplateRule>();
        EXPECT_EQ(written.start, 7);
        EXPECT_EQ(written.step, 2);
        EXPECT_EQ(written.padding, 5);
        EXPECT_TRUE(written.perFolder);
        EXPECT_EQ(written.dateSource, DateSource::modified);
        EXPECT_EQ(written.dateFormat, QStringLiteral("yyyy"));
        EXPECT_FALSE(written.fallback);
    }
    {
        SCOPED_TRACE("date");
        auto editor = editorFor(DateRule{});
        auto* e = editor->editorAs<DateEditor>();
        emit e->dateFields()->sourceMenu()->selectionChanged(static_cast<int>(DateSource::modified));
        emit e->dateFields()->fallbackRow()->toggle()->toggled(false);
        emit e->placement()->whereMenu()->selectionChanged(static_cast<int>(Placement::suffix));
        const DateRule written = last<DateRule>();
        EXPECT_EQ(written.source, DateSource::modified);
        EXPECT_FALSE(written.fallback);
        EXPECT_EQ(written.placement, Placement::suffix);
        EXPECT_TRUE(shows(e->separatorRow(), editor.get()));
    }
}

TEST_F(EditorTest, ThePositionRowCountsItsCharacters)
{
    AddRule rule;
    rule.placement = Placement::suffix;
    rule.index = 1;
    auto editor = editorFor(rule);
    auto* add = editor->editorAs<AddEditor>();
    PlacementPicker* picker = add->placement();
    EXPECT_FALSE(shows(picker->afterRow(), editor.get()));
    QStringList titles;
    for (const ToolKit::FrostOption& option : picker->whereMenu()->options())
        titles.append(option.title);
    EXPECT_EQ(titles, (QStringList{"Before the name", "After the name", "At a position"}));

    emit picker->whereMenu()->selectionChanged(static_cast<int>(Placement::position));
    EXPECT_EQ(last<AddRule>().placement, Placement::position);
    EXPECT_TRUE(shows(picker->afterRow(), editor.get()));
    EXPECT_EQ(picker->afterField()->unitLabel()->text(), QStringLiteral("character"));
    enter(picker->afterField(), 2);
    EXPECT_EQ(picker->afterField()->unitLabel()->text(), QStringLiteral("characters"));
    enter(picker->afterField(), 900);
    EXPECT_EQ(last<AddRule>().index, 255);
    // Hidden, the index is kept; shown again it is as it was.
    emit picker->whereMenu()->selectionChanged(static_cast<int>(Placement::prefix));
    EXPECT_FALSE(shows(picker->afterRow(), editor.get()));
    EXPECT_EQ(last<AddRule>().index, 255);
}

TEST_F(EditorTest, TheCounterSamplesItsFirstNumber)
{
    struct Case {
        qint64 start;
        qint64 digits;
        QString sample;
    };
    for (const Case& c : QList<Case>{{7, 3, "007"}, {12, 1, "12"}, {12, 5, "00012"}}) {
        CountingFields fields;
        fields.show(c.start, 1, c.digits, false);
        EXPECT_EQ(fields.sample()->text(), c.sample);
    }
    CountingFields fields;
    EXPECT_EQ(fields.startField()->upper(), 999999);
    EXPECT_EQ(fields.stepField()->lower(), 1);
    EXPECT_EQ(fields.stepField()->upper(), 1000);
    EXPECT_EQ(fields.paddingField()->lower(), 1);
    EXPECT_EQ(fields.paddingField()->upper(), 10);
}

TEST_F(EditorTest, TheTemplateShowsTheFieldsOfItsTokens)
{
    struct Case {
        QString pattern;
        bool counter;
        bool date;
    };
    const QList<Case> cases{
        {"{name}-{n}", true, false},
        {"{N}", true, false},
        {"{parent}-{date}-{n}", true, true},
        {"{name}", false, false},
        {"{Date}", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        TemplateRule rule;
        rule.pattern = c.pattern;
        auto editor = editorFor(rule);
        auto* e = editor->editorAs<TemplateEditor>();
        EXPECT_EQ(shows(e->counting(), editor.get()), c.counter);
        EXPECT_EQ(shows(e->dateFields(), editor.get()), c.date);
        if (c.counter && c.date) {
            EXPECT_LT(e->layout()->indexOf(e->counting()), e->layout()->indexOf(e->dateFields()))
                << "the counter comes first";
        }
    }
}

TEST_F(EditorTest, ATokenButtonAppendsItsToken)
{
    struct Case {
        QString pattern;
        QString token;
        QString after;
    };
    for (const Case& c : QList<Case>{{"{name}-{n}", "{ext}", "{name}-{n}{ext}"}, {"", "{date}", "{date}"}}) {
        TemplateRule rule;
        rule.pattern = c.pattern;
        auto editor = editorFor(rule);
        auto* e = editor->editorAs<TemplateEditor>();
        QStringList tokens;
        TokenButton* pressed = nullptr;
        for (TokenButton* button : e->tokenButtons()) {
            tokens.append(button->token());
            if (button->token() == c.token)
                pressed = button;
        }
        EXPECT_EQ(tokens, (QStringList{"{name}", "{ext}", "{n}", "{date}", "{parent}"}));
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(pressed->toolTip(), QStringLiteral("Adds ") + c.token + QStringLiteral(" to the end of the template"));
        pressed->click();
        EXPECT_EQ(last<TemplateRule>().pattern, c.after);
        EXPECT_EQ(e->templateField()->text(), c.after);
    }
}

TEST_F(EditorTest, ReplacePlaceholdersFollowThePatternChip)
{
    auto editor = editorFor(ReplaceRule{});
    auto* e = editor->editorAs<ReplaceEditor>();
    EXPECT_EQ(e->findField()->placeholder(), QStringLiteral("Text to find"));
    EXPECT_EQ(e->withField()->placeholder(), QStringLiteral("New text (empty removes it)"));
    e->regexChip()->click();
    EXPECT_TRUE(last<ReplaceRule>().regex);
    EXPECT_FALSE(last<ReplaceRule>().caseSensitive);
    EXPECT_EQ(e->findField()->placeholder(), QStringLiteral("Pattern, e.g. IMG_(\\d+)"));
    EXPECT_EQ(e->withField()->placeholder(), QStringLiteral("New text, $1 for a group"));
    // A chip flips only its own flag; twice is where it started.
    e->capitalsChip()->click();
    e->capitalsChip()->click();
    EXPECT_FALSE(last<ReplaceRule>().caseSensitive);
    EXPECT_TRUE(last<ReplaceRule>().regex);
    EXPECT_FALSE(last<ReplaceRule>().includeExtension);
}

TEST_F(EditorTest, RemoveAndExtensionShowTheirExtraRowsOnlyWhenTheyApply)
{
    auto remove = editorFor(RemoveRule{});
    auto* r = remove->editorAs<RemoveEditor>();
    EXPECT_FALSE(shows(r->fromRow(), remove.get()));
    emit r->modeMenu()->selectionChanged(static_cast<int>(RemoveMode::range));
    EXPECT_TRUE(shows(r->fromRow(), remove.get()));
    EXPECT_LT(r->layout()->indexOf(r->fromRow()), r->layout()->indexOf(r->countField()->parentWidget()))
        << "From comes before How many";
    EXPECT_EQ(r->fromField()->lower(), 1);
    EXPECT_EQ(r->fromField()->upper(), 255);
    EXPECT_EQ(r->countField()->lower(), 0);
    EXPECT_EQ(r->countField()->upper(), 255);

    ExtensionRule rule;
    rule.replacement = QStringLiteral("jpeg");
    auto extension = editorFor(rule);
    auto* x = extension->editorAs<ExtensionEditor>();
    EXPECT_FALSE(shows(x->newRow(), extension.get()));
    EXPECT_FALSE(shows(x->hint(), extension.get()));
    emit x->modeMenu()->selectionChanged(static_cast<int>(ExtensionMode::replace));
    EXPECT_TRUE(shows(x->newRow(), extension.get()));
    EXPECT_TRUE(shows(x->hint(), extension.get()));
    EXPECT_EQ(x->replacementField()->text(), QStringLiteral("jpeg"));
    EXPECT_EQ(x->replacementField()->placeholder(), QStringLiteral("jpg"));
    emit x->modeMenu()->selectionChanged(static_cast<int>(ExtensionMode::keep));
    EXPECT_FALSE(shows(x->newRow(), extension.get()));
    EXPECT_EQ(last<ExtensionRule>().replacement, QStringLiteral("jpeg"));
}

TEST_F(EditorTest, DatesShowWhatTheirFormatReadsNow)
{
    EXPECT_EQ(formatNow(QStringLiteral("yyyy")), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(DateFields::hint(QString()), QStringLiteral("Pick a format from the list, or type your own"));
    EXPECT_TRUE(DateFields::hint(QStringLiteral("  ")).startsWith(QStringLiteral("Right now that reads ")));
    EXPECT_EQ(FormatMenuButton::entryTitle(QStringLiteral("yyyy")),
              QStringLiteral("yyyy   (%1)").arg(QDate::currentDate().year()));

    DateRule rule;
    rule.source = DateSource::created;
    rule.fallback = false;
    auto editor = editorFor(rule);
    auto* d = editor->editorAs<DateEditor>();
    EXPECT_FALSE(shows(d->dateFields()->fallbackRow(), editor.get()));
    emit d->dateFields()->sourceMenu()->selectionChanged(static_cast<int>(DateSource::captured));
    EXPECT_TRUE(shows(d->dateFields()->fallbackRow(), editor.get()));
    EXPECT_FALSE(last<DateRule>().fallback) << "showing the switch leaves its value alone";

    // Picking a common format replaces the field's text with exactly it.
    QMenu* menu = d->dateFields()->formatMenu()->menu();
    ASSERT_EQ(menu->actions().size(), 9);
    menu->actions()[3]->trigger();
    EXPECT_EQ(last<DateRule>().format, QStringLiteral("yyyyMMdd_HHmmss"));
    EXPECT_EQ(d->dateFields()->formatField()->text(), QStringLiteral("yyyyMMdd_HHmmss"));

    // The separator shows only before or after the name.
    EXPECT_TRUE(shows(d->separatorRow(), editor.get()));
    emit d->placement()->whereMenu()->selectionChanged(static_cast<int>(Placement::replace));
    EXPECT_FALSE(shows(d->separatorRow(), editor.get()));
}

TEST_F(EditorTest, ANumberAtAPositionHasNoSeparator)
{
    NumberRule rule;
    rule.placement = Placement::prefix;
    auto editor = editorFor(rule);
    auto* n = editor->editorAs<NumberEditor>();
    EXPECT_TRUE(shows(n->separatorRow(), editor.get()));
    EXPECT_EQ(n->separatorField()->placeholder(), QStringLiteral("None"));
    emit n->placement()->whereMenu()->selectionChanged(static_cast<int>(Placement::position));
    EXPECT_FALSE(shows(n->separatorRow(), editor.get()));
    EXPECT_TRUE(shows(n->placement()->afterRow(), editor.get()));
    EXPECT_EQ(last<NumberRule>().separator, QStringLiteral("-"));
}
