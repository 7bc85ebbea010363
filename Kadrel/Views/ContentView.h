#pragma once

#include "Kadrel/Views/MotionContext.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Drops/DropTargetView.h"

#include <QPointer>

namespace ToolKit {
class FrostRoot;
}

namespace Kadrel {

class AppModel;
class ControlsPane;
class PreviewPane;

// The framer's whole interface: the preview pane beside the 300-point
// controls column, on the design system's root. The whole of it takes
// dropped files and pictures. The same view fills the framer's own window and,
// embedded, a host's pane.
class ContentView : public ToolKit::DropTargetView {
    Q_OBJECT
public:
    ContentView(AppModel* model, bool embedded, ToolKit::FrostContext context = {}, MotionContext motion = {},
                QWidget* parent = nullptr);

    bool embedded() const { return m_embedded; }
    AppModel* model() const;
    PreviewPane* previewPane() const { return m_preview; }
    ControlsPane* controlsPane() const { return m_controls; }
    // The least size of the whole content.
    static QSize leastSize(bool embedded);

protected:
    bool takes(const QDropEvent& event) const override;
    void setDropTargeted(bool targeted) override;
    bool receive(const QMimeData& data) override;

private:
    QPointer<AppModel> m_model;
    bool m_embedded;
    ToolKit::FrostRoot* m_root;
    PreviewPane* m_preview;
    ControlsPane* m_controls;
};

} // namespace Kadrel
