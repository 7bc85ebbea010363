/*
 * Edits a TemplateRule: a pattern field, buttons that add tokens to it, and the counting and date
 * fields. Edits run through change(), and refresh() reads the stored pattern to decide which of
 * the two groups of fields is shown. A token typed by hand and one added by a button thus have the
 * same effect.
 */
#include "Relabo/Editors/TemplateEditor.h"

#include "Relabo/Editors/CountingFields.h"
#include "Relabo/Editors/DateFields.h"
#include "Relabo/Editors/EditOn.h"
#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/TextField.h"
#include "Relabo/Editors/TokenButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QHBoxLayout>

namespace Relabo {

TemplateEditor::TemplateEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_pattern(new TextField(QStringLiteral("{name}-{n}"), [this](const QString& text) {
        change([&](TemplateRule& r) { r.pattern = text; });
    }))
    , m_counting(new CountingFields)
    , m_date(new DateFields)
{
    stack()->addWidget(new Row(QStringLiteral("Template"), m_pattern));

    auto* tokenRow = new QWidget;
    tokenRow->setToolTip(QStringLiteral("{name} is the name so far and {parent} the folder. The extension is kept "
                                        "unless the template has {ext} in it."));
    auto* tokenLayout = new QHBoxLayout(tokenRow);
    tokenLayout->setContentsMargins(0, 0, 0, 0);
    tokenLayout->setSpacing(4);
    tokenLayout->addStretch(1);
    auto* insert = new ToolKit::FrostLabel(QStringLiteral("Insert"), ToolKit::FrostText::detail,
                                           ToolKit::Frost::Token::secondary);
    insert->setContentsMargins(0, 0, 2, 0);
    tokenLayout->addWidget(insert);
    for (const QString& token : tokens()) {
        auto* button = new TokenButton(token);
        // The token goes to the end of the pattern, wherever the cursor is: "{name}-" and a click
        // on {n} give "{name}-{n}", and refresh() then puts that into the field and reveals the
        // counting fields.
        connect(button, &TokenButton::clicked, this,
                [this, token] { change([&](TemplateRule& r) { r.pattern += token; }); });
        tokenLayout->addWidget(button);
        m_tokens.append(button);
    }
    stack()->addWidget(tokenRow);
    stack()->addWidget(m_counting);
    stack()->addWidget(m_date);

    const auto edit = edits();
    m_counting->editInto<TemplateRule>(this, edit);
    editOn(m_date, &DateFields::sourcePicked, this, &TemplateRule::dateSource, edit);
    editOn(m_date, &DateFields::formatChanged, this, &TemplateRule::dateFormat, edit);
    editOn(m_date, &DateFields::fallbackChanged, this, &TemplateRule::fallback, edit);
    refresh();
}

const QStringList& TemplateEditor::tokens()
{
    static const QStringList list{QStringLiteral("{name}"), QStringLiteral("{ext}"), QStringLiteral("{n}"),
                                  QStringLiteral("{date}"), QStringLiteral("{parent}")};
    return list;
}

bool TemplateEditor::mentions(const QString& pattern, const QString& token)
{
    // The closing brace is part of the token, so {name} does not count as {n}, while {N} does.
    return pattern.contains(token, Qt::CaseInsensitive);
}

void TemplateEditor::refresh()
{
    const TemplateRule& r = rule();
    m_pattern->show(r.pattern);
    m_counting->show(r.start, r.step, r.padding, r.perFolder);
    m_date->show(r.dateSource, r.dateFormat, r.fallback);
    // Hiding resets nothing: start, step and the rest stay in the rule and come back when {n} is
    // put in again.
    m_counting->setVisible(mentions(r.pattern, QStringLiteral("{n}")));
    m_date->setVisible(mentions(r.pattern, QStringLiteral("{date}")));
}

} // namespace Relabo
