#include "Photrel/Embedding/EmbeddedController.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/MainView/MainView.h"
#include "ToolKit/Embedding/EmbeddedPane.h"

namespace Photrel {

QWidget* makeEmbeddedController(BatchModel* model, const WindowActions& actions)
{
    return new ToolKit::EmbeddedPane(
        new MainView(model, actions, SettingsTab::format, OutputFormats::writable(), true));
}

void shareModel(QWidget* pane, std::shared_ptr<BatchModel> model)
{
    // A child made after the content is deleted after it; the share lives in
    // the connection, which goes with the child.
    auto* holder = new QObject(pane);
    QObject::connect(holder, &QObject::destroyed, holder, [model = std::move(model)] {});
}

} // namespace Photrel
