#include "Inkwen/Embedding/EmbeddedPreview.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Samples/SampleMarks.h"
#include "Inkwen/Samples/SampleScreenshot.h"
#include "Inkwen/Settings/InkwenSettings.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/Views/ContentView.h"
#include "ToolKit/Embedding/EmbeddedPane.h"

namespace Inkwen {

QWidget* EmbeddedPreview::make()
{
    auto* editor = new Editor(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    editor->setViewport(QSizeF(782, 560));
    if (const auto sample = SampleScreenshot::draw()) {
        editor->load(*sample);
        const SampleMarks::Ids ids = SampleMarks::place(*editor);
        editor->pick(EditorTool::select);
        editor->select(ids.contains(MarkKind::arrow) ? std::optional<qint64>(ids.value(MarkKind::arrow))
                                                     : std::nullopt);
    }
    auto* view = new ContentView(editor, true);
    // The view keeps its editor for as long as it lives.
    editor->setParent(view);
    return new ToolKit::EmbeddedPane(view);
}

} // namespace Inkwen
