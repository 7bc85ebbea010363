/*
 * Lays a fixed-width label and one content widget side by side; adding the content to the layout
 * makes the row its parent and so its owner.
 */
#include "Relabo/Editors/Row.h"

#include "ToolKit/Design/Controls/FrostLabel.h"

#include <QHBoxLayout>

namespace Relabo {

Row::Row(const QString& label, QWidget* content, bool stretches, QWidget* parent)
    : QWidget(parent)
    , m_label(new ToolKit::FrostLabel(label, ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary))
    , m_content(content)
{
    m_label->setFixedWidth(labelWidth);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_label);
    layout->addWidget(content, stretches ? 1 : 0);
    // The trailing stretch takes up the spare width beside a content with stretch 0, keeping that
    // content next to its label.
    if (!stretches)
        layout->addStretch(1);
}

QString Row::label() const { return m_label->text(); }

} // namespace Relabo
