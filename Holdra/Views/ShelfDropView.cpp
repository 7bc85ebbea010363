/*
 * Fills a drop target with one content widget and answers a drag over it: enter and move ask the
 * drop rule for an action, while leave and drop put the highlight out. Moves and the drop itself
 * go through the same decision, made for the point under the pointer.
 */
#include "Holdra/Views/ShelfDropView.h"

#include "Holdra/Panel/DropRule.h"
#include "Platform/Pasteboard/PromiseTarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace Holdra {

ShelfDropView::ShelfDropView(QWidget* content, QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // The shelf keeps files that another program writes only on the drop.
    Platform::PromiseTarget::mark(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

Qt::DropAction ShelfDropView::action(const QMimeData& data, const QPointF& location, Qt::DropActions possible) const
{
    const DragOperations operation = DropRule::operation(data.hasFormat(ownFormat()), location, QSizeF(size()),
                                                         data.formats(), DragOperations::fromQt(possible));
    if (operation.isEmpty())
        return Qt::IgnoreAction;
    // Link is offered only when it is the whole of the rule's answer. Any other answer that is not
    // empty becomes a copy, so a move is never offered.
    return operation.raw == DragOperations::link ? Qt::LinkAction : Qt::CopyAction;
}

void ShelfDropView::target(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    onTargeted(targeted);
}

void ShelfDropView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void ShelfDropView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction offered = action(*event->mimeData(), event->position(), event->possibleActions());
    target(offered != Qt::IgnoreAction);
    if (offered == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(offered);
    event->accept();
}

void ShelfDropView::dragLeaveEvent(QDragLeaveEvent* event)
{
    target(false);
    event->accept();
}

void ShelfDropView::dropEvent(QDropEvent* event)
{
    // The highlight goes before the drop is read, whatever comes of it.
    target(false);
    const Qt::DropAction offered = action(*event->mimeData(), event->position(), event->possibleActions());
    // The rule is asked first, so onDrop never sees data that the rule turned down. A false from
    // onDrop ignores the event as well, and the default onDrop takes nothing.
    if (offered == Qt::IgnoreAction || !onDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(offered);
    event->accept();
}

} // namespace Holdra
