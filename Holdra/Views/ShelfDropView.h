#pragma once

#include "Platform/Pasteboard/PasteboardType.h"

#include <QWidget>

#include <functional>

class QMimeData;

namespace Holdra {

// The panel's drop target, under the whole shelf view: it decides whether a
// drag may be dropped (the shelf's drop rule), says so through onTargeted
// (once per change), and hands a taken drop to onDrop.
class ShelfDropView : public QWidget {
    Q_OBJECT
public:
    explicit ShelfDropView(QWidget* content, QWidget* parent = nullptr);

    std::function<void(bool targeted)> onTargeted = [](bool) {};
    std::function<bool(const QMimeData& drop)> onDrop = [](const QMimeData&) { return false; };

    // Marks drag data as coming from the shelf's own items.
    static QString ownFormat() { return Platform::PasteboardType::shelfItem(); }
    // The action offered for a drag over a point of the view.
    Qt::DropAction action(const QMimeData& data, const QPointF& location, Qt::DropActions possible) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void target(bool targeted);
    bool m_targeted = false;
};

} // namespace Holdra
