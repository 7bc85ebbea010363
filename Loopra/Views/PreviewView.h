#pragma once

#include "Loopra/Views/WindowActions.h"

#include <QPointer>
#include <QWidget>

namespace Loopra {

class ClipModel;
class CropOverlay;

// The video area: a recessed well with the picture fitted into it (the
// player's frame, or, drawn still, the model's poster or black) and the crop
// overlay lying exactly over the picture.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    PreviewView(ClipModel* model, EditorContext context, QWidget* parent = nullptr);

    QRectF videoRect() const;
    CropOverlay* overlay() const { return m_overlay; }
    QSize minimumSizeHint() const override { return QSize(320, 200); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<ClipModel> m_model;
    EditorContext m_context;
    CropOverlay* m_overlay;
};

} // namespace Loopra
