/*
 * Edits a RemoveRule through a mode menu and two number fields. A pick in any of them changes one
 * member of the rule by way of change(), which refreshes the controls and writes the whole rule on
 * only if something differs.
 */
#include "Relabo/Editors/RemoveEditor.h"

#include "Relabo/Editors/Row.h"
#include "Relabo/Editors/Titles.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostNumberField.h"

namespace Relabo {

RemoveEditor::RemoveEditor(Write write, QWidget* parent)
    : KindEditor(std::move(write), parent)
    , m_mode(new ToolKit::FrostMenu(Titles::options<RemoveMode>(), 0))
    , m_from(new ToolKit::FrostNumberField(1, 1, 255, QString(), 64))
    , m_count(new ToolKit::FrostNumberField(1, 0, 255, QString(), 64))
{
    stack()->addWidget(new Row(QStringLiteral("Remove"), m_mode, false));
    // Counts from 1, unlike the After field of PlacementPicker, which is a number of characters to
    // skip: to begin at the fourth character, From is 4 where After would be 3.
    m_fromRow = new Row(QStringLiteral("From"), m_from, false);
    m_fromRow->setToolTip(QStringLiteral("Where the range starts. 1 is the first character."));
    stack()->addWidget(m_fromRow);
    stack()->addWidget(new Row(QStringLiteral("How many"), m_count, false));
    connect(m_mode, &ToolKit::FrostMenu::selectionChanged, this, [this](const QVariant& value) {
        change([&](RemoveRule& r) { r.mode = static_cast<RemoveMode>(value.toInt()); });
    });
    connect(m_from, &ToolKit::FrostNumberField::valueChanged, this,
            [this](qint64 from) { change([&](RemoveRule& r) { r.from = from; }); });
    connect(m_count, &ToolKit::FrostNumberField::valueChanged, this,
            [this](qint64 count) { change([&](RemoveRule& r) { r.count = count; }); });
    refresh();
}

void RemoveEditor::refresh()
{
    m_mode->setSelection(static_cast<int>(rule().mode));
    m_from->setValue(rule().from);
    m_count->setValue(rule().count);
    // A hidden From keeps its value in the rule, so going back to a range finds it again.
    m_fromRow->setVisible(rule().mode == RemoveMode::range);
}

} // namespace Relabo
