#include "ToolKit/Export/FormatPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace ToolKit {

FormatPicker::FormatPicker(const QStringList& titles, int selected, std::function<void(int)> onChange,
                           QWidget* parent)
    : QWidget(parent), m_selected(selected < 0 || selected >= titles.size() ? 0 : selected),
      m_rows(int(titles.size())), m_onChange(std::move(onChange))
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(20, 10, 20, 10);
    auto* label = new QLabel(QStringLiteral("Format:"), this);
    m_menu = new QComboBox(this);
    m_menu->addItems(titles);
    m_menu->setAccessibleName(QStringLiteral("Format"));
    label->setBuddy(m_menu);
    m_menu->setCurrentIndex(m_selected);
    row->addWidget(label);
    row->addWidget(m_menu);
    row->addStretch();
    connect(m_menu, &QComboBox::activated, this, &FormatPicker::changed);
    adjustSize();
}

void FormatPicker::changed(int index)
{
    m_selected = std::clamp(index, 0, std::max(m_rows - 1, 0));
    if (m_onChange)
        m_onChange(m_selected);
}

} // namespace ToolKit
