/*
 * Shows one of two headers, chosen for good at construction: a full one, or a compact line with an
 * optional trailing control. Exactly one of m_full and m_line is set, and the subtitle methods use
 * whichever exists.
 */
#include "Kadrel/Views/EmbeddableHeader.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/FrostHeader.h"

#include <QHBoxLayout>

namespace Kadrel {

EmbeddableHeader::EmbeddableHeader(bool embedded, const QString& symbol, const QString& title, const QString& subtitle,
                                   QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_embedded(embedded)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (!embedded) {
        m_full = new ToolKit::FrostHeader(symbol, title, subtitle, trailing, this);
        row->addWidget(m_full);
        // Leaves m_line null, which marks this as the full form.
        return;
    }
    row->setSpacing(10);
    m_line = new ToolKit::FrostLabel(subtitle, ToolKit::FrostText::detail, ToolKit::Frost::Token::secondary, this);
    m_line->setMaximumLines(1);
    m_line->setMinimumScale(0.85);
    // Ignoring the text's own width lets a long subtitle shrink with the row instead of forcing
    // the column wider.
    m_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_line, 1);
    row->addSpacing(8);
    if (trailing)
        row->addWidget(trailing);
    setMinimumHeight(26);
}

void EmbeddableHeader::setSubtitle(const QString& subtitle)
{
    if (m_full && m_full->subtitleLabel())
        m_full->subtitleLabel()->setText(subtitle);
    if (m_line)
        m_line->setText(subtitle);
}

// Empty when the header in use has no subtitle label.
QString EmbeddableHeader::subtitle() const
{
    if (m_full && m_full->subtitleLabel())
        return m_full->subtitleLabel()->text();
    return m_line ? m_line->text() : QString();
}

} // namespace Kadrel
