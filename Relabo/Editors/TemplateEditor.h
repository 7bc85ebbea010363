#pragma once

#include "Relabo/Editors/KindEditor.h"
#include "Relabo/Rules/RulePayloads.h"

namespace Relabo {

class CountingFields;
class DateFields;
class TextField;
class TokenButton;

// A whole new name from a template of tokens, with the counter's settings
// while it holds {n} and the date's while it holds {date}.
class TemplateEditor : public KindEditor<TemplateRule> {
public:
    explicit TemplateEditor(Write write, QWidget* parent = nullptr);

    // The tokens offered as buttons, in order.
    static const QStringList& tokens();
    // Whether a template mentions a token, whatever its capitals.
    static bool mentions(const QString& pattern, const QString& token);

    TextField* templateField() const { return m_pattern; }
    QList<TokenButton*> tokenButtons() const { return m_tokens; }
    CountingFields* counting() const { return m_counting; }
    DateFields* dateFields() const { return m_date; }

protected:
    void refresh() override;

private:
    TextField* m_pattern;
    QList<TokenButton*> m_tokens;
    CountingFields* m_counting;
    DateFields* m_date;
};

} // namespace Relabo
