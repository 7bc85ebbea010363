#pragma once

#include "Leafrin/Signatures/InkColor.h"

#include <QPointF>
#include <QWidget>

namespace Leafrin {

// The white card the signature is drawn on, with a faint signing line.
// Each press, drag and release makes one stroke.
class PadCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PadCanvas(QWidget* parent = nullptr);

    InkColor ink = InkColor::black;
    QList<QList<QPointF>> strokes;
    QList<QPointF> current;

signals:
    void strokesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace Leafrin
