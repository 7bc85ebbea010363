/*
 * Shows one combo box row for each export format and passes the user's pick to a callback. Row
 * numbers are positions in ExportFormats::all(), so filling, preselecting and reading back must
 * use the same list.
 */
#include "Inkwen/Window/FormatPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace Inkwen {

QString FormatPicker::title(ExportFormat format)
{
    return format == ExportFormat::jpeg ? QStringLiteral("JPEG (smaller file)") : QStringLiteral("PNG (sharpest)");
}

FormatPicker::FormatPicker(ExportFormat selected, std::function<void(ExportFormat)> onChange, QWidget* parent)
    : QWidget(parent), m_selected(selected), m_onChange(std::move(onChange))
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->setContentsMargins(20, 10, 20, 10);
    auto* label = new QLabel(QStringLiteral("Format:"), this);
    m_menu = new QComboBox(this);
    for (const ExportFormat format : ExportFormats::all())
        m_menu->addItem(title(format));
    m_menu->setAccessibleName(QStringLiteral("Format"));
    label->setBuddy(m_menu);
    const int at = int(ExportFormats::all().indexOf(selected));
    // indexOf gives -1 for a format outside the list, and the first row is shown then.
    m_menu->setCurrentIndex(at < 0 ? 0 : at);
    row->addWidget(label);
    row->addWidget(m_menu);
    row->addStretch();
    // activated is emitted for the user's choices only, so setting the index above calls nothing
    // back.
    connect(m_menu, &QComboBox::activated, this, &FormatPicker::changed);
    adjustSize();
}

void FormatPicker::changed(int index)
{
    const auto& formats = ExportFormats::all();
    m_selected = formats.value(std::clamp<qsizetype>(index, 0, formats.size() - 1));
    if (m_onChange)
        m_onChange(m_selected);
}

} // namespace Inkwen
