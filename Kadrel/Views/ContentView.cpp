/*
 * Lays the preview beside the controls on one root surface and turns drops anywhere on it into
 * calls on the shared model. A drop passes through three methods here: takes() judges the payload,
 * setDropTargeted() passes the highlight state on, and receive() hands the data over. All three
 * check the model pointer first, because a QPointer empties itself when the model is destroyed.
 * The embedded flag picks margins and least sizes here and is passed on to the controls.
 */
#include "Kadrel/Views/ContentView.h"

#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Views/ControlsPane.h"
#include "Kadrel/Views/PreviewPane.h"
#include "Kadrel/Window/DragSourceView.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>

namespace Kadrel {

ContentView::ContentView(AppModel* model, bool embedded, ToolKit::FrostContext context, MotionContext motion,
                         QWidget* parent)
    : ToolKit::DropTargetView(parent), m_model(model), m_embedded(embedded)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::window, context, this);
    outer->addWidget(m_root);

    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    const int gap = int(ToolKit::Frost::gap());
    row->setContentsMargins(gap, embedded ? gap : 2, gap, gap);
    row->setSpacing(gap);
    m_preview = new PreviewPane(model, motion, inner);
    m_preview->setMinimumWidth(embedded ? 300 : 460);
    m_controls = new ControlsPane(model, embedded, inner);
    // The stretch of 1 gives the preview all spare width, since the controls column is fixed.
    row->addWidget(m_preview, 1);
    row->addWidget(m_controls);
    m_root->setContent(inner);

    setMinimumSize(leastSize(embedded));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

AppModel* ContentView::model() const { return m_model; }

// In a window, 820 less the 300 column and the preview's 460 leaves 60 for the three gaps across,
// so these sizes change together.
QSize ContentView::leastSize(bool embedded) { return embedded ? QSize(640, 460) : QSize(820, 572); }

// A web address alone is refused: one URL must be a local file, or the data must carry a picture.
bool ContentView::takes(const QDropEvent& event) const
{
    if (!m_model || m_model->isDraggingOut())
        return false;
    // The framer's own picture on its way out is never taken back in.
    if (qobject_cast<DragSourceView*>(event.source()))
        return false;
    const QMimeData* data = event.mimeData();
    if (!data)
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    if (data->hasImage())
        return true;
    for (const QString& format : data->formats())
        if (format.startsWith(QStringLiteral("image/")))
            return true;
    return false;
}

void ContentView::setDropTargeted(bool targeted)
{
    if (m_model)
        m_model->setDropTargeted(targeted);
}

bool ContentView::receive(const QMimeData& data) { return m_model && m_model->receive(data); }

} // namespace Kadrel
