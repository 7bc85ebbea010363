#include "Lexmond/Views/SamplePanel.h"

#include "Lexmond/Controller/AppModel.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/Settings/Settings.h"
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
    const QDateTime now = QDateTime::currentDateTime();
    Grab link = Grab::make(QStringLiteral("https://example.org/menu"), QStringLiteral("QR code"));
    link.date = now.addSecs(-1800);
    Grab note = Grab::make(QStringLiteral("Meeting moved to Thursday at 10:30,\nroom 4B."));
    note.date = now.addSecs(-600);
    Grab quote = Grab::make(QStringLiteral("The quick brown fox jumps over the lazy dog.\nPack my box with five "
                                           "dozen liquor jugs.\nSphinx of black quartz, judge my vow."));
    quote.date = now.addSecs(-5);
    for (const Grab& grab : {link, note, quote})
        history->add(grab);
    root->setContent(new MenuView(*model, *settings, *history, true, {}));
    return new ToolKit::EmbeddedPane(root);
}

} // namespace Lexmond
