#include "Catch/Windows/NotchDropView.h"

#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Pasteboard/PromiseTarget.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace Catch {

NotchDropView::NotchDropView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // A tile takes files that another program writes only on the drop.
    Platform::PromiseTarget::mark(*this);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool NotchDropView::carriesFiles(const QMimeData& data)
{
    // Items dragged off the file shelf are the shelf's to place, not the catcher's.
    if (data.hasFormat(Platform::PasteboardType::shelfItem()))
        return false;
    // A file another program promises to write on the drop.
    if (data.hasFormat(Platform::PasteboardType::directSave()))
        return true;
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void NotchDropView::answer(QDragMoveEvent* event)
{
    if (moved(event->position())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void NotchDropView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag of files is let in wherever it enters, so its moves keep coming;
    // each move then says whether the point takes a drop.
    if (!event->mimeData() || !carriesFiles(*event->mimeData())) {
        event->ignore();
        return;
    }
    answer(event);
    event->accept();
}

void NotchDropView::dragMoveEvent(QDragMoveEvent* event) { answer(event); }

void NotchDropView::dragLeaveEvent(QDragLeaveEvent*) { left(); }

void NotchDropView::dropEvent(QDropEvent* event)
{
    const QPointF point = event->position();
    if (event->mimeData() && carriesFiles(*event->mimeData()) && moved(point) &&
        dropped(*event->mimeData(), point)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void NotchDropView::paintEvent(QPaintEvent*) { emit painted(); }

} // namespace Catch
