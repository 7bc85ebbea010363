/*
 * Builds the framer's view over a sample picture and returns it wrapped for embedding.
 */
#include "Kadrel/Snapshots/SamplePreview.h"

#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Snapshots/SampleShot.h"
#include "Kadrel/Views/ContentView.h"
#include "ToolKit/Embedding/EmbeddedPane.h"

namespace Kadrel {

QWidget* SamplePreview::make()
{
    auto* model = new AppModel(false);
    if (const auto sample = SampleShot::make())
        model->loadNow(*sample);
    auto* view = new ContentView(model, true);
    // As a child of the view, the model is deleted with it.
    model->setParent(view);
    return new ToolKit::EmbeddedPane(view);
}

} // namespace Kadrel
