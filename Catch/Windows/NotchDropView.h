#pragma once

#include <QWidget>
#include <functional>

class QMimeData;

namespace Catch {

// The panel's content and the destination of files dragged onto it. It asks
// the catcher, through three callbacks, whether a point (panel coordinates,
// which are this view's own) takes a drop, what a drop does and when the drag
// went away; by default it takes nothing.
class NotchDropView : public QWidget {
    Q_OBJECT
public:
    explicit NotchDropView(QWidget* parent = nullptr);

    std::function<bool(const QPointF&)> moved = [](const QPointF&) { return false; };
    std::function<bool(const QMimeData&, const QPointF&)> dropped = [](const QMimeData&, const QPointF&) {
        return false;
    };
    std::function<void()> left = [] {};

    // Whether a drag carries anything the catcher could take (file URLs, or a
    // file promised through direct save); a drag that began on an item of the
    // file shelf never does.
    static bool carriesFiles(const QMimeData& data);

signals:
    // The view was drawn (the panel's frame reached the screen).
    void painted();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void answer(QDragMoveEvent* event);
};

} // namespace Catch
