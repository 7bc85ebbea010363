#pragma once

#include "Loopra/Model/ExportFormat.h"
#include "Loopra/Views/EditorGeometry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace Loopra {

class ClipModel;

// The thumbnail strip that trims: two handles for the start and the end and
// a playhead; a press takes a handle near it, anywhere else the playhead.
class TrimBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double grip = 14;

    explicit TrimBar(ClipModel* model, QWidget* parent = nullptr);

    TrimGeometry geometryNow() const;
    QSize sizeHint() const override { return QSize(400, 62); }
    QSize minimumSizeHint() const override { return QSize(2 * grip + 1, 62); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void send(double x);

    QPointer<ClipModel> m_model;
    std::optional<TrimHandle> m_dragging;
    double m_hold = 0;
    TrimGeometry m_pressGeometry;
};

} // namespace Loopra
