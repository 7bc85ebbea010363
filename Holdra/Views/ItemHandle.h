#pragma once

#include "Holdra/Panel/ShelfActions.h"
#include "Platform/Pasteboard/DragOffer.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDrag;
class QMimeData;

namespace Holdra {

// The invisible cover of a row, a tile or the "Drag all" control that turns
// the mouse into shelf gestures: a press picks, a click or double click is
// reported, a move of more than 4 points drags the items out, a right click
// asks for the item's menu. No id: the handle stands for the whole shelf.
class ItemHandle : public QWidget {
    Q_OBJECT
public:
    ItemHandle(std::optional<QUuid> id, const QString& help, HandleActions actions, QWidget* parent = nullptr);

    static constexpr qreal dragDistance = 4;
    static constexpr int pictureSide = 48;
    static constexpr int stackStep = 6;
    // How far the picture of the i-th dragged item sits from the first's.
    static int stackOffset(int index);
    // The picture under the pointer: up to five pictures, 6 points apart.
    static QImage dragPicture(const QList<DragPayload>& payloads);
    // What the drag carries: every file URL, and the one item's text and address.
    static std::unique_ptr<QMimeData> dragData(const QList<DragPayload>& payloads);

    // Runs a drag and answers what was done; tests stand in for Qt's drag loop.
    std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)> execDrag;
    // Keeps what a drag offers to the keys held while it runs, from just
    // before execDrag until it returns; tests stand in to read the rule.
    std::function<std::unique_ptr<Platform::DragOffer>(Qt::DropActions offered, Platform::DragOffer::Rule rule)>
        followKeys = &Platform::DragOffer::follow;

    std::optional<QUuid> itemID() const { return m_id; }
    // A press is pending or a drag from this handle is in flight: the view
    // that holds it must outlive both.
    bool busy() const { return m_pressed.has_value() || !m_dragged.isEmpty(); }
    bool isDragging() const { return !m_dragged.isEmpty(); }
    // Ends a pending press that will never see its mouse up (the item left
    // the shelf under the pointer): reported as a press that went nowhere.
    void abandon();

signals:
    // The handle went back to idle: its press or its drag ended.
    void idle();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Starts the drag with the keys held as the pointer moved.
    void startDrag(Qt::KeyboardModifiers held);

    std::optional<QUuid> m_id;
    HandleActions m_actions;
    std::optional<QPointF> m_pressed;
    QList<QUuid> m_dragged;
    int m_clicks = 1;
};

} // namespace Holdra
