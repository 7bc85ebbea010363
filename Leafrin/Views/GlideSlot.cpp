/*
 * Stands in for a row in a layout and moves the real row, its sibling, to its own geometry plus a
 * vertical offset. Show, hide, move, resize and parent changes of the slot are passed on to the
 * row.
 */
#include "Leafrin/Views/GlideSlot.h"

#include <QEvent>

#include <cmath>

namespace Leafrin {

GlideSlot::GlideSlot(QWidget* content, std::function<void(GlideSlot*)> placed, QWidget* parent)
    : QWidget(parent), m_content(content), m_placed(std::move(placed))
{
    setSizePolicy(content->sizePolicy());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent)
        content->setParent(parent);
}

// The row is the parent's child, not the slot's, so it has to be deleted here; the QPointer reads
// null if the row went first.
GlideSlot::~GlideSlot() { delete m_content.data(); }

void GlideSlot::setOffset(double offset)
{
    m_offset = offset;
    follow();
}

QSize GlideSlot::sizeHint() const { return m_content ? m_content->sizeHint() : QSize(); }

QSize GlideSlot::minimumSizeHint() const { return m_content ? m_content->minimumSizeHint() : QSize(); }

bool GlideSlot::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (!m_content)
        return handled;
    switch (event->type()) {
    case QEvent::ParentChange:
        m_content->setParent(parentWidget());
        // setParent hides a widget, so the visibility is set again after it.
        m_content->setVisible(isVisible());
        break;
    case QEvent::Show:
        m_content->show();
        break;
    case QEvent::Hide:
        m_content->hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        follow();
        if (m_placed && !size().isEmpty()) {
            // Taken out before the call, so a move or resize caused by the callback can't run it a
            // second time.
            const auto placed = std::move(m_placed);
            m_placed = nullptr;
            placed(this);
        }
        break;
    default:
        break;
    }
    return handled;
}

void GlideSlot::follow()
{
    if (m_content)
        m_content->setGeometry(geometry().translated(0, static_cast<int>(std::lround(m_offset))));
}

} // namespace Leafrin
