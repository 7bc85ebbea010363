#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <functional>

class QMimeData;
class QWidget;

namespace Leafrin {

// Drag to reorder for a row of a list or a cell of a page grid. Dragging
// carries the item's id under a private type; while it passes over another
// item the pane is asked to move it there, so the order changes live and
// the drop itself moves nothing. Files dropped on an item go to the pane.
class Reorderable : public QObject {
    Q_OBJECT
public:
    using Move = std::function<void(const QUuid& dragged, const QUuid& onto)>;
    using Files = std::function<void(const QList<QUrl>&)>;

    // Makes the widget draggable and a drop target; the helper belongs to
    // it. The drag itself is run by the pane (dragSource), which outlives
    // the rows it rebuilds while the drag moves them.
    static Reorderable* attach(QWidget* widget, const QUuid& id, QObject* dragSource, Move move, Files files);

    static QString mimeType();
    static QMimeData* dragData(const QUuid& id);

    const QUuid& id() const { return m_id; }
    // A drag entering the item: true when it is taken (a dragged item or files).
    bool enter(const QMimeData& data);
    // A drop landing on the item: files go to the pane; every drop is taken.
    void drop(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Reorderable(QWidget* widget, const QUuid& id, QObject* dragSource, Move move, Files files);

    QUuid m_id;
    QPointer<QObject> m_dragSource;
    Move m_move;
    Files m_files;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

} // namespace Leafrin
