#include "Lexmond/Window/DropFilter.h"

#include "Lexmond/Controller/AppModel.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace Lexmond {

DropFilter::DropFilter(AppModel& model, Reader read, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_read(std::move(read))
{
}

bool DropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (m_read(drag->mimeData(), false)) {
            m_model.setDropTargeted(true);
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_model.setDropTargeted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        m_model.setDropTargeted(false);
        if (m_read(drop->mimeData(), true))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::Close:
    case QEvent::Hide:
        m_model.setDropTargeted(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Lexmond
