#pragma once

#include "Loopra/Views/WindowActions.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace Loopra {

class ClipModel;

// The video picture with its crop overlay: the player's frame (or, drawn
// still, the model's poster) fitted into the preview, the part outside the
// crop dimmed, and the crop drawn or moved with the pointer.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    PreviewView(ClipModel* model, EditorContext context, QWidget* parent = nullptr);

    QRectF videoRect() const;
    QSize minimumSizeHint() const override { return QSize(320, 200); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF unitAt(const QPointF& point) const;

    QPointer<ClipModel> m_model;
    EditorContext m_context;
    enum class Gesture { none, draw, move };
    Gesture m_gesture = Gesture::none;
    QPointF m_anchor;
    QRectF m_before;
};

} // namespace Loopra
