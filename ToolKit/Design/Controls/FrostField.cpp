#include "ToolKit/Design/Controls/FrostField.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "ToolKit/Design/Theme/ThemeStore.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>

namespace ToolKit {

FrostField::FrostField(qreal radius, QLineEdit* field, QWidget* parent)
    : FrostWidget(parent)
    , m_radius(radius)
    , m_field(field ? field : new QLineEdit)
{
    setAttribute(Qt::WA_Hover, false);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_field);
    m_field->setFrame(false);
    m_field->setTextMargins(0, 0, 0, 0);
    m_field->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(m_field->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    restyle();
    // A platform field keeps its own palette, so it is told of a new theme.
    connect(&ThemeStore::shared(), &ThemeStore::currentChanged, this, &FrostField::restyle);
}

void FrostField::restyle()
{
    const QFont font = Frost::font(FrostText::body);
    m_field->setFont(font);
    // The padding is measured from the line of text: a line edit keeps some
    // room of its own above and below it, which the padding leaves out.
    const int inner = std::max(0, (m_field->sizeHint().height() - QFontMetrics(font).height()) / 2);
    const int vertical = std::max(0, verticalPadding - inner);
    layout()->setContentsMargins(horizontalPadding, vertical, horizontalPadding, vertical);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Frost::text());
    palette.setColor(QPalette::PlaceholderText, Frost::tertiary());
    palette.setColor(QPalette::Highlight, Frost::accent());
    palette.setColor(QPalette::HighlightedText, Frost::onAccent());
    m_field->setPalette(palette);
    update();
}

void FrostField::paint(QPainter& painter)
{
    FrostSurface::field(painter, rect(), m_radius);
}

} // namespace ToolKit
