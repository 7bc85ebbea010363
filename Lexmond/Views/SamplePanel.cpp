#include "Lexmond/Views/SamplePanel.h"

#include "Lexmond/Controller/AppModel.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/GrabberPictures.h"
#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Settings/MemoryDefaults.h"

namespace Lexmond {

QWidget* SamplePanel::make()
{
    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::overlay);
    auto* model = new AppModel(root);
    auto* settings = new Settings(std::make_shared<ToolKit::MemoryDefaults>(), root);
    auto* history = new GrabHistory(std::nullopt, root);
    GrabberPictures::fillSample(*history);
    root->setContent(new MenuView(*model, *settings, *history, true, {}));
    return new ToolKit::EmbeddedPane(root);
}

} // namespace Lexmond
