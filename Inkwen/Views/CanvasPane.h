#pragma once

#include "Platform/Motion/Animator.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace Platform {
class Clipboard;
}

namespace ToolKit {
class FrostButton;
class FrostDropZone;
class FrostIconButton;
class FrostLabel;
class FrostNoticePill;
} // namespace ToolKit

namespace Inkwen {

class CanvasView;
class Editor;

// The well below the tool strip: the canvas above a zoom bar while a
// picture is open, an invitation to drop, paste or open one otherwise, and
// the editor's short notice floating near its bottom edge.
class CanvasPane : public QWidget {
    Q_OBJECT
public:
    static constexpr double noticeSeconds = 0.18;
    static constexpr double ringSeconds = 0.15;

    CanvasPane(Editor* editor, Platform::Clipboard* clipboard, QWidget* parent = nullptr);

    // How lit the notice plate and the drop ring are (0 to 1) as they fade.
    double noticeOpacity() const { return m_motion.value(noticeKey); }
    double ringOpacity() const { return m_motion.value(ringKey); }
    // The fades' clock: tests and pictures drive it themselves.
    Platform::Animator& motion() { return m_motion; }

    CanvasView* canvas() const { return m_canvas; }
    ToolKit::FrostIconButton* zoomOutButton() const { return m_zoomOut; }
    ToolKit::FrostIconButton* zoomInButton() const { return m_zoomIn; }
    QString zoomText() const;
    QString sizeText() const;
    // Whether the picture's size shows in the zoom bar (not in a narrow pane).
    bool showsSize() const;
    QSize minimumSizeHint() const override;
    bool showsShortcutRow() const;
    QString noticeText() const;
    ToolKit::FrostNoticePill* noticePlate() const { return m_notice; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int noticeKey = 0;
    static constexpr int ringKey = 1;
    static constexpr int barMargin = 12;
    static constexpr int barSpacing = 8;

    void refresh();
    int zoomControlsWidth() const;
    void fitZoomBar();
    // Moves a fade towards a target: at once while the pane is not on screen.
    void fade(int key, double target, double seconds);
    void showNoticeOpacity();
    QWidget* makeEmptyState(Platform::Clipboard* clipboard);

    QPointer<Editor> m_editor;
    QStackedLayout* m_stack;
    QWidget* m_documentView;
    QWidget* m_emptyState;
    CanvasView* m_canvas;
    QWidget* m_bar;
    QList<QWidget*> m_zoomControls;
    ToolKit::FrostLabel* m_size;
    ToolKit::FrostLabel* m_zoom;
    ToolKit::FrostIconButton* m_zoomOut;
    ToolKit::FrostIconButton* m_zoomIn;
    ToolKit::FrostDropZone* m_dropZone;
    QWidget* m_shortcutRow;
    ToolKit::FrostNoticePill* m_notice;
    Platform::Animator m_motion;
};

} // namespace Inkwen
