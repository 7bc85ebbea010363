/*
 * Turns a widget into both the start and the target of a drag by filtering its events. A left
 * press arms it, and a move beyond the system's drag distance starts a drag that carries the id.
 * When that drag enters another widget with a helper, the move callback runs at once, while the
 * drop handles only files.
 */
#include "Leafrin/Views/Reorderable.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace Leafrin {

Reorderable* Reorderable::attach(QWidget* widget, const QUuid& id, QObject* dragSource, Move move, Files files)
{
    return new Reorderable(widget, id, dragSource, std::move(move), std::move(files));
}

Reorderable::Reorderable(QWidget* widget, const QUuid& id, QObject* dragSource, Move move, Files files)
    : QObject(widget), m_id(id), m_dragSource(dragSource), m_move(std::move(move)), m_files(std::move(files))
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

QString Reorderable::mimeType() { return QStringLiteral("application/x-kesp-leafrin-item"); }

QMimeData* Reorderable::dragData(const QUuid& id)
{
    auto* data = new QMimeData;
    data->setData(mimeType(), id.toString(QUuid::WithoutBraces).toLatin1());
    return data;
}

bool Reorderable::enter(const QMimeData& data)
{
    // Files are tested first and are taken even without a file callback; drop then does nothing
    // with them.
    if (data.hasUrls())
        return true;
    if (!data.hasFormat(mimeType()))
        return false;
    const QUuid dragged = QUuid::fromString(QLatin1String(data.data(mimeType())));
    // An id that cannot be read comes out null and moves nothing. An item over itself, as happens
    // right after the drag starts, moves nothing either, yet the drag is still taken.
    if (!dragged.isNull() && dragged != m_id && m_move)
        m_move(dragged, m_id);
    return true;
}

void Reorderable::drop(const QMimeData& data)
{
    if (data.hasUrls() && m_files)
        m_files(data.urls());
}

bool Reorderable::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = mouse->button() == Qt::LeftButton;
        m_pressedAt = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton) ||
            (mouse->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
        // Disarmed before the drag starts, so further moves of the same press cannot start a
        // second one.
        m_pressed = false;
        // The drag runs from the pane, after this event is done: moving the
        // rows rebuilds them, this one included.
        if (QObject* source = m_dragSource) {
            auto* widget = static_cast<QWidget*>(watched);
            // The picture is taken now because the widget may be gone by the time the drag runs.
            const QPixmap look = widget->grab();
            // The lambda holds copies and not this helper, which may be deleted along with its
            // row. With source as the context, the call is dropped if the pane goes first.
            QTimer::singleShot(0, source, [source, id = m_id, look] {
                auto* drag = new QDrag(source);
                drag->setMimeData(dragData(id));
                drag->setPixmap(look);
                drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
            });
        }
        return true;
    }
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (drag->mimeData() && enter(*drag->mimeData())) {
            // Files are copied and items are moved; DragMove repeats the choice so that the cursor
            // stays right during the drag.
            drag->setDropAction(drag->mimeData()->hasUrls() ? Qt::CopyAction : Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->setDropAction(drag->mimeData() && drag->mimeData()->hasUrls() ? Qt::CopyAction : Qt::MoveAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData())
            this->drop(*drop->mimeData());
        drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    // Presses and releases pass through, so the widget still gets its ordinary clicks.
    return false;
}

} // namespace Leafrin
