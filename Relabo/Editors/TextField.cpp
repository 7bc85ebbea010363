/*
 * Wraps a line edit for the rule editors: user edits go out through the callback, and values come
 * in through show().
 */
#include "Relabo/Editors/TextField.h"

#include "ToolKit/Design/Frost/Frost.h"

#include <QLineEdit>

namespace Relabo {

TextField::TextField(const QString& placeholder, std::function<void(const QString&)> edited, QWidget* parent)
    : FrostField(ToolKit::Frost::controlRadius(), nullptr, parent)
{
    lineEdit()->setPlaceholderText(placeholder);
    // textEdited fires for user edits only, so setText() in show() does not call back into the
    // editor.
    connect(lineEdit(), &QLineEdit::textEdited, this, [edited = std::move(edited)](const QString& text) {
        edited(text);
    });
}

void TextField::show(const QString& text)
{
    // setText() moves the cursor to the end; without the check, typing in the middle of a text
    // could throw it there after each key, since change() refreshes the field.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TextField::setPlaceholder(const QString& placeholder) { lineEdit()->setPlaceholderText(placeholder); }
QString TextField::placeholder() const { return lineEdit()->placeholderText(); }
QString TextField::text() const { return lineEdit()->text(); }

} // namespace Relabo
