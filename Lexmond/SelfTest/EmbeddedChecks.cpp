#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/LexmondTool.h"
#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Embedding/EmbeddedPane.h"

#include <QWidget>

#include <memory>

namespace Lexmond {

void Checks::embedded(Report& report)
{
    std::unique_ptr<QWidget> preview(LexmondTool::embeddedPreview());
    // A widget a host can put in its window, holding the grabber's panel.
    report.check(QStringLiteral("embedded: the preview is a controller"),
                 preview && dynamic_cast<ToolKit::EmbeddedPane*>(preview.get()) && preview->findChild<MenuView*>());
    const QSize fitting = preview ? preview->sizeHint() : QSize();
    report.checkSize(QStringLiteral("embedded: the preview has a sensible size"), sensibleSize(fitting.width(), fitting.height()),
                     fitting.width(), fitting.height());
    LexmondTool never;
    std::unique_ptr<QWidget> made(never.makeEmbedded());
    report.check(QStringLiteral("embedded: a tool never started gives nothing"), made == nullptr);
}

} // namespace Lexmond
