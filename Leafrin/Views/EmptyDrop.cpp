/*
 * Centres a drop zone in the pane, runs the given action on its button's click, and passes the
 * hover state on to the zone.
 */
#include "Leafrin/Views/EmptyDrop.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Messages/FrostDropZone.h"

#include <QVBoxLayout>

namespace Leafrin {

// The hover state is asked for right here, so context.filesHovering must already be set; action
// must be callable by the first click.
EmptyDrop::EmptyDrop(const QString& symbol, const QString& title, const QString& detail, const QString& buttonTitle,
                     std::function<void()> action, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_title(title),
      m_button(new ToolKit::FrostButton(buttonTitle, ToolKit::FrostButtonStyle::frost())),
      m_zone(new ToolKit::FrostDropZone(symbol, title, detail, context.filesHovering(), m_button))
{
    connect(m_button, &ToolKit::FrostButton::clicked, this, [action] { action(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_zone, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void EmptyDrop::refresh() { m_zone->setTargeted(m_context.filesHovering()); }

} // namespace Leafrin
