#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class QPlainTextEdit;

namespace Platform {
class Clipboard;
}

namespace Inkwen {

class Editor;
struct PointerInput;

// The picture and its marks at the current zoom, where the user draws. It
// paints from the editor's state and turns mouse, wheel and Shift into the
// editor's pointer operations; while text is typed a text box lies exactly
// over the words the finished mark will paint. No bar lies over it: a
// zoomed-in picture is moved by the wheel and the touchpad, and every press
// on the canvas goes to the editor.
class CanvasView : public QWidget {
    Q_OBJECT
public:
    explicit CanvasView(Editor* editor, Platform::Clipboard* clipboard = nullptr, QWidget* parent = nullptr);

    QPlainTextEdit* textBox() const { return m_textBox; }
    // The context menu the canvas would show at a point (for tests); null
    // without a picture.
    QMenu* makeContextMenu(const QPoint& at);
    // Where the size badge of a chosen crop lies in the view, with its text;
    // none while no crop is being chosen or the crop is too small for one.
    struct CropBadge {
        QRectF rect;
        QString text;
    };
    std::optional<CropBadge> cropBadge() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PointerInput input(const QPointF& viewPoint, bool shift, int clicks) const;
    void press(const QPointF& at, Qt::KeyboardModifiers modifiers, int clicks);
    void reshape(bool shift);
    void updateCursor(const QPointF& at);
    void syncTextBox();
    void drawOverlays(QPainter& painter);

    QPointer<Editor> m_editor;
    Platform::Clipboard* m_clipboard;
    QPlainTextEdit* m_textBox = nullptr;
    std::optional<QPointF> m_lastDrag;
    bool m_syncing = false;
};

} // namespace Inkwen
