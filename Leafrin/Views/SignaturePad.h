#pragma once

#include "Leafrin/Signatures/InkColor.h"

#include <QDialog>
#include <QImage>
#include <QPointF>

#include <optional>

namespace ToolKit {
class FrostButton;
class FrostSegmented;
}

namespace Leafrin {

class PadCanvas;

// The sheet in which a signature is drawn with the mouse: strokes are
// smoothed in the chosen ink on a white card, can be undone one by one or
// cleared, and "Save Signature" (Return) hands back the drawing as a clear
// picture; "Cancel" (Escape) hands back nothing.
class SignaturePad : public QDialog {
    Q_OBJECT
public:
    explicit SignaturePad(InkColor ink, QWidget* parent = nullptr);

    static constexpr QSize canvasSize{560, 220};

    InkColor ink() const { return m_ink; }
    void setInk(InkColor ink);
    const QList<QList<QPointF>>& strokes() const;
    // Adds a finished stroke, as a drag on the canvas does.
    void addStroke(const QList<QPointF>& stroke);
    // The saved picture, once "Save Signature" was chosen.
    const std::optional<QImage>& picture() const { return m_picture; }

    ToolKit::FrostButton* undoButton() const { return m_undo; }
    ToolKit::FrostButton* clearButton() const { return m_clear; }
    ToolKit::FrostButton* saveButton() const { return m_save; }
    ToolKit::FrostSegmented* inkControl() const { return m_inkControl; }

signals:
    void inkChosen(InkColor ink);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void saveSignature();

    InkColor m_ink;
    PadCanvas* m_canvas;
    ToolKit::FrostSegmented* m_inkControl;
    ToolKit::FrostButton* m_undo;
    ToolKit::FrostButton* m_clear;
    ToolKit::FrostButton* m_save;
    std::optional<QImage> m_picture;
};

} // namespace Leafrin
