#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace ToolKit {
class DragStarter;
}

namespace Inkwen {

class Editor;

// "Drag into another app": a press and more than 4 points of travel write
// the marked-up picture as a PNG into the drag folder and drag that file out.
class DragRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double threshold = 4;
    static constexpr double pictureSide = 220;

    explicit DragRow(Editor* editor, QWidget* parent = nullptr);
    ~DragRow() override;

    void setStarter(std::shared_ptr<ToolKit::DragStarter> starter);
    // The folder the drag files go in ("Inkwen-drags" in the private temporary folder).
    void setFolder(const QString& folder) { m_folder = folder; }
    // The drag picture's size for a picture of that many pixels.
    static QSizeF dragPictureSize(const QSize& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void beginDrag();

    QPointer<Editor> m_editor;
    std::shared_ptr<ToolKit::DragStarter> m_starter;
    QString m_folder;
    std::optional<QPointF> m_pressed;
    bool m_hovering = false;
};

} // namespace Inkwen
