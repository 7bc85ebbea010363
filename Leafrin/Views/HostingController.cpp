/*
 * Makes an embedded view with no preset drop frame; given no cache, the view makes its own.
 */
#include "Leafrin/Views/HostingController.h"

#include "Leafrin/Views/MainView.h"

namespace Leafrin {

QWidget* HostingController::make(AppModel* model, ThumbnailCache* cache)
{
    ViewContext context;
    context.thumbnails = cache;
    return new MainView(model, false, true, context);
}

} // namespace Leafrin
