/*
 * Edits a ReplaceRule with two text fields and three on/off chips. Typing and clicks all go
 * through change(), and refresh() sets every control from the stored rule, so the rule, not a
 * widget, holds the current state. The regex flag also decides how the two fields explain
 * themselves.
 */
#include "Relabo/Editors/ReplaceEditor.h"

#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Layout/FrostFlow.h"

namespace Relabo {

// Both placeholders start empty because refresh(), called last, words them by the regex flag.
ReplaceEditor::ReplaceEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_find(new TextField(QString(), [this](const QString& text) { change([&](ReplaceRule& r) { r.find = text; }); }))
    , m_with(new TextField(QString(), [this](const QString& text) { change([&](ReplaceRule& r) { r.with = text; }); }))
    , m_regex(new ToolKit::FrostChip(QStringLiteral("Regex"), QString(), false))
    , m_capitals(new ToolKit::FrostChip(QStringLiteral("Match capitals"), QString(), false))
    , m_extension(new ToolKit::FrostChip(QStringLiteral("Extension too"), QString(), false))
{
    stack()->addWidget(new Row(QStringLiteral("Find"), m_find));
    stack()->addWidget(new Row(QStringLiteral("Replace"), m_with));
    auto* chips = new QWidget;
    auto* flow = new ToolKit::FrostFlow(6, chips);
    flow->setContentsMargins(0, 2, 0, 0);
    m_regex->setToolTip(QStringLiteral("Read Find as a regular expression"));
    m_capitals->setToolTip(QStringLiteral("Match capitals exactly"));
    m_extension->setToolTip(QStringLiteral("Look in the extension too"));
    for (ToolKit::FrostChip* chip : {m_regex, m_capitals, m_extension})
        flow->addWidget(chip);
    stack()->addWidget(chips);

    // The click flips the flag in a copy of the rule and does not ask the chip for its state; the
    // chip gets its new state afterwards from setOn() in refresh().
    connect(m_regex, &ToolKit::FrostChip::clicked, this, [this] { change([](ReplaceRule& r) { r.regex = !r.regex; }); });
    connect(m_capitals, &ToolKit::FrostChip::clicked, this,
            [this] { change([](ReplaceRule& r) { r.caseSensitive = !r.caseSensitive; }); });
    connect(m_extension, &ToolKit::FrostChip::clicked, this,
            [this] { change([](ReplaceRule& r) { r.includeExtension = !r.includeExtension; }); });
    refresh();
}

void ReplaceEditor::refresh()
{
    const ReplaceRule& r = rule();
    m_find->show(r.find);
    m_with->show(r.with);
    // With the pattern IMG_(\d+) the name IMG_0042 puts 0042 into group 1, which is what $1 stands
    // for in the new text.
    m_find->setPlaceholder(r.regex ? QStringLiteral("Pattern, e.g. IMG_(\\d+)") : QStringLiteral("Text to find"));
    m_with->setPlaceholder(r.regex ? QStringLiteral("New text, $1 for a group")
                                   : QStringLiteral("New text (empty removes it)"));
    m_regex->setOn(r.regex);
    m_capitals->setOn(r.caseSensitive);
    m_extension->setOn(r.includeExtension);
}

} // namespace Relabo
