#include "Photrel/Embedding/EmbeddedController.h"

#include "Photrel/MainView/MainView.h"
#include "ToolKit/Embedding/EmbeddedPane.h"

namespace Photrel {

QWidget* makeEmbeddedController(BatchModel* model, const WindowActions& actions)
{
    return new ToolKit::EmbeddedPane(
        new MainView(model, actions, SettingsTab::format, OutputFormats::writable(), true));
}

} // namespace Photrel
