#include "ToolKit/Design/Rows/EmbeddableHeader.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Rows/FrostStack.h"

#include <QHBoxLayout>

namespace ToolKit {

EmbeddableHeader::EmbeddableHeader(bool embedded, const QString& symbol, const QString& title,
                                   const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_embedded(embedded)
    , m_symbol(symbol)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_trailing(trailing)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_embedded) {
        auto* line = new QWidget;
        QHBoxLayout* row = FrostStack::row(10, line);
        m_compact = new FrostLabel(m_subtitle, FrostText::detail, Frost::Token::secondary);
        m_compact->setMaximumLines(1);
        m_compact->setMinimumScale(0.85);
        m_compact->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_compact, 1, Qt::AlignVCenter);
        FrostStack::addFlexibleSpace(row, 8);
        if (m_trailing)
            row->addWidget(m_trailing, 0, Qt::AlignVCenter);
        line->setMinimumHeight(compactHeight);
        layout->addWidget(line);
    } else {
        build();
    }
}

void EmbeddableHeader::build()
{
    // The full header has no way to add a subtitle later: a new one is made.
    if (m_trailing)
        m_trailing->setParent(nullptr);
    delete m_full;
    m_full = new FrostHeader(m_symbol, m_title, m_subtitle, m_trailing);
    layout()->addWidget(m_full);
}

FrostLabel* EmbeddableHeader::subtitleLabel() const { return m_embedded ? m_compact : m_full->subtitleLabel(); }

void EmbeddableHeader::setSubtitle(const QString& subtitle)
{
    if (subtitle == m_subtitle)
        return;
    const bool hadSubtitle = !m_subtitle.isEmpty();
    m_subtitle = subtitle;
    if (m_embedded)
        m_compact->setText(subtitle);
    else if (hadSubtitle && !subtitle.isEmpty())
        m_full->subtitleLabel()->setText(subtitle);
    else
        build();
}

} // namespace ToolKit
