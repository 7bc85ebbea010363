#include "Holdra/Views/ItemHandle.h"

#include "Holdra/Views/ShelfDropView.h"
#include "Platform/X11/DragSelectionAnswer.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QLineF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Holdra {

ItemHandle::ItemHandle(std::optional<QUuid> id, const QString& help, HandleActions actions, QWidget* parent)
    : QWidget(parent), m_id(id), m_actions(std::move(actions))
{
    setToolTip(help);
    setAttribute(Qt::WA_NoSystemBackground);
    execDrag = [](QDrag& drag, Qt::DropActions allowed) {
        return drag.exec(allowed, DragOperations::fromQt(allowed).preferredQt());
    };
}

int ItemHandle::stackOffset(int index) { return stackStep * std::min(index, 4); }

QImage ItemHandle::dragPicture(const QList<DragPayload>& payloads)
{
    const int shown = int(std::min<qsizetype>(payloads.size(), 5));
    const int side = pictureSide + stackOffset(std::max(shown - 1, 0));
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The first item on top, the others stepping right and down beneath it.
    for (int i = shown - 1; i >= 0; --i) {
        const QImage& image = payloads.at(i).image;
        if (image.isNull())
            continue;
        const QSize fitted = image.size().scaled(pictureSide, pictureSide, Qt::KeepAspectRatio);
        const QRect cell(stackOffset(i), stackOffset(i), pictureSide, pictureSide);
        painter.drawImage(QRect(cell.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted), image);
    }
    return picture;
}

std::unique_ptr<QMimeData> ItemHandle::dragData(const QList<DragPayload>& payloads)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const DragPayload& payload : payloads)
        urls << payload.file;
    data->setUrls(urls);
    if (payloads.size() == 1 && !payloads.first().text.isEmpty())
        data->setText(payloads.first().text);
    data->setData(ShelfDropView::ownFormat(), QByteArray("1"));
    return data;
}

void ItemHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = event->position();
    m_clicks = 1;
    if (m_id)
        m_actions.press(*m_id, event->modifiers().testFlag(Qt::ControlModifier),
                        event->modifiers().testFlag(Qt::ShiftModifier));
}

void ItemHandle::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    m_clicks = 2;
}

void ItemHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    if (QLineF(event->position(), *m_pressed).length() <= dragDistance)
        return;
    m_pressed.reset();
    startDrag(event->modifiers());
}

void ItemHandle::startDrag(Qt::KeyboardModifiers held)
{
    const QList<DragPayload> payloads = m_actions.payload(m_id);
    if (payloads.isEmpty()) {
        m_actions.release(false, 1);
        emit idle();
        return;
    }
    m_dragged.clear();
    for (const DragPayload& payload : payloads)
        m_dragged << payload.id;
    // On the heap and never deleted here: Qt keeps the drag after exec()
    // returns, to answer a drop target that asks for the data late (X11
    // hands the data over only when the other program asks), and deletes it.
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(payloads).release());
    drag->setPixmap(QPixmap::fromImage(dragPicture(payloads)));
    drag->setHotSpot(QPoint(pictureSide / 2, pictureSide / 2));
    // Offered as the keys held say, as they start and as they change: a
    // target reads Ctrl and Shift from what the drag offers, not from the
    // action it suggests.
    const DragOperations possible = m_actions.operations(m_dragged);
    const auto offeredFor = [possible](Qt::KeyboardModifiers keys) {
        return possible.forKeys(keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier));
    };
    const DragOperations allowed = offeredFor(held);
    // Every program that asks for the files while the drag runs gets them.
    const std::unique_ptr<Platform::X11::DragSelectionAnswer> answer =
        Platform::X11::DragSelectionAnswer::start(*drag->mimeData());
    Qt::DropAction done = Qt::IgnoreAction;
    if (allowed.isEmpty()) {
        drag->deleteLater();
    } else {
        const std::unique_ptr<Platform::DragOffer> offer =
            followKeys(allowed.toQt(), [offeredFor](Qt::KeyboardModifiers keys) { return offeredFor(keys).toQt(); });
        done = execDrag(*drag, allowed.toQt());
    }
    const QList<QUuid> taken = std::exchange(m_dragged, {});
    m_actions.release(true, 0);
    m_actions.dragEnded(taken, DragOperations::fromQt(done));
    emit idle();
}

void ItemHandle::abandon()
{
    if (!m_pressed)
        return;
    m_pressed.reset();
    m_actions.release(true, 0);
    emit idle();
}

void ItemHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed.reset();
    m_actions.release(false, m_id ? m_clicks : 0);
    emit idle();
}

void ItemHandle::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_id)
        return;
    QMenu* menu = m_actions.menu(*m_id);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace Holdra
