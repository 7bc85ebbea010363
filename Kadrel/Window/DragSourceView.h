#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QMenu;

namespace ToolKit {
class DragStarter;
}

namespace Kadrel {

class AppModel;

// Laid over the preview: dragging it out hands the full-size framed picture
// to another program as a PNG file; its context menu copies or saves it.
class DragSourceView : public QWidget {
    Q_OBJECT
public:
    // A drag starts only beyond this many points of travel.
    static constexpr double threshold = 4;
    // The drag picture is at most this wide, in points.
    static constexpr double pictureWidth = 260;

    explicit DragSourceView(QWidget* parent = nullptr);
    ~DragSourceView() override;

    void setModel(AppModel* model) { m_model = model; }
    AppModel* model() const { return m_model; }
    void setStarter(std::shared_ptr<ToolKit::DragStarter> starter);

    // The drag picture's size for a view of this size: the view's shape, at
    // most pictureWidth across.
    static QSizeF dragPictureSize(const QSizeF& view);
    // A new menu holding "Copy Image" and "Save Image…".
    QMenu* makeMenu(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void beginDrag();

    QPointer<AppModel> m_model;
    std::shared_ptr<ToolKit::DragStarter> m_starter;
    std::optional<QPointF> m_pressed;  // in window coordinates
};

} // namespace Kadrel
