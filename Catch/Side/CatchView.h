#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QWidget>
#include <functional>

namespace Catch {

// The side panel's content and the destination of files dragged onto it.
// Every drag event first reports its point (the view's own top-left, y-down
// space, which is the stage's) to `moved`, then asks `accepts`; a drag is let
// in wherever it enters so its moves keep coming, but a point that is not
// accepted shows no copy badge and a drop there is refused. A drop is read
// into a pasteboard for `dropped`. By default every point is accepted and
// every drop refused.
class CatchView : public QWidget {
    Q_OBJECT
public:
    explicit CatchView(QWidget* parent = nullptr);

    std::function<void()> entered = [] {};
    std::function<void(const QPointF&)> moved = [](const QPointF&) {};
    std::function<bool(const QPointF&)> accepts = [](const QPointF&) { return true; };
    std::function<bool(const Platform::Pasteboard&)> dropped = [](const Platform::Pasteboard&) { return false; };

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace Catch
