#pragma once

#include "Loopra/Views/EditorGeometry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace Loopra {

class ClipModel;

// Lies exactly over the picture in the preview: darkens what the crop leaves
// out, frames the crop with four corner handles and its size in pixels, and
// lets the pointer draw a new crop, pull a corner or move it. The shape of
// the chosen crop preset holds while drawing.
class CropOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CropOverlay(ClipModel* model, QWidget* parent = nullptr);

    bool dragging() const { return m_drag.has_value(); }
    // The pointer's steps, in the overlay's points (tests call them directly).
    void press(const QPointF& at);
    void moveTo(const QPointF& at);
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<ClipModel> m_model;
    std::optional<QPointF> m_pressed;
    std::optional<CropGestures::Drag> m_drag;
    QRectF m_before{0, 0, 1, 1};
};

} // namespace Loopra
