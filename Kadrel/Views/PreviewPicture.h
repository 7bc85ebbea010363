#pragma once

#include <QPointer>
#include <QWidget>

namespace Kadrel {

class AppModel;
class DragSourceView;

// The framed preview fitted into the space it is given, over the
// checkerboard when the frame has no background, with a hairline frame and a
// soft shadow; the drag source lies over exactly the picture.
class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPicture(AppModel* model, QWidget* parent = nullptr);

    // Where the picture is drawn, in this widget's coordinates.
    QRectF pictureRect() const;
    DragSourceView* dragSource() const { return m_drag; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDragSource();

    QPointer<AppModel> m_model;
    DragSourceView* m_drag;
};

} // namespace Kadrel
