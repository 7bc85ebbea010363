/*
 * Wraps the workbench and its demo model in one widget: make fills the cache along with the model,
 * then hands both to the constructor.
 */
#include "Leafrin/Snapshot/PreviewView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Snapshot/PreviewModel.h"
#include "Leafrin/Views/HostingController.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/ThumbnailCache.h"

#include <QVBoxLayout>

namespace Leafrin {

PreviewView* PreviewView::make()
{
    auto cache = std::make_unique<ThumbnailCache>();
    auto model = PreviewModel::makeEmbedded(*cache);
    if (!model)
        return nullptr;
    // Made without a parent, so the caller has to take it over.
    return new PreviewView(std::move(model), std::move(cache));
}

PreviewView::PreviewView(std::unique_ptr<AppModel> model, std::unique_ptr<ThumbnailCache> cache)
    : m_cache(std::move(cache)), m_model(std::move(model))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* made = HostingController::make(m_model.get(), m_cache.get());
    m_view = qobject_cast<MainView*>(made);
    layout->addWidget(made);
}

// Child widgets would otherwise go only in the QWidget destructor, after the model and cache
// members are already destroyed.
PreviewView::~PreviewView()
{
    // The view over the model goes before the model and its pictures.
    delete m_view;
}

} // namespace Leafrin
