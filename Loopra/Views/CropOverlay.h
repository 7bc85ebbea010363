#pragma once

#include "Loopra/Views/EditorGeometry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace Loopra {

class ClipModel;

// Lies over the picture in the preview, reaching a little past it on every
// side so that a corner handle on the picture's edge shows whole: darkens
// what the crop leaves out, frames the crop with four corner handles and its
// size in pixels, and lets the pointer draw a new crop, pull a corner or move
// it. The shape of the chosen crop preset holds while drawing.
class CropOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CropOverlay(ClipModel* model, QWidget* parent = nullptr);

    // How far the overlay reaches past the picture on each side: half a handle and its shadow.
    static constexpr int reach = 9;
    // The overlay's frame for a picture's frame, and the picture's size in it.
    static QRect frameFor(const QRectF& picture);
    QSizeF pictureSize() const;

    bool dragging() const { return m_drag.has_value(); }
    // The pointer's steps, in the picture's points (tests call them directly).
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
