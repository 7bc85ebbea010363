/*
 * Writes a set of PNGs showing the workbench in its various states. One sample model is changed
 * between pictures, and each detour puts back what later pictures rely on; a second model, empty
 * at first, supplies the states with nothing open. Views come from the Pictures helper, which
 * shares one cache among the windows, so the cache is warmed before the first of them. A picture
 * that fails doesn't stop the rest, but it makes the result false.
 */
#include "Leafrin/Snapshot/WorkbenchPictures.h"

#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "Leafrin/SelfTest/SampleDocs.h"
#include "Leafrin/Snapshot/PreviewModel.h"
#include "Leafrin/Snapshot/Snapshot.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/SignaturePad.h"
#include "Leafrin/Views/ThumbnailCache.h"

#include <QDir>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace Leafrin {

namespace {

// The cache outlives the views that point to it, since renderView deletes each view before it
// returns.
class Pictures {
public:
    explicit Pictures(QString directory) : m_directory(std::move(directory)) {}

    ThumbnailCache& cache() { return m_cache; }

    // The view is handed over to renderView, while the model stays the caller's and can be changed
    // for the next picture.
    bool window(AppModel* model, const QString& name, QSize size = QSize(1040, 700), bool presetDrop = false)
    {
        ViewContext context;
        context.stillPicture = true;
        context.frost = ToolKit::FrostContext::snapshot();
        context.thumbnails = &m_cache;
        auto* view = new MainView(model, presetDrop, false, context);
        // Never smaller than the window can be.
        view->setMinimumSize(900, 600);
        return Snapshot::renderView(view, size, m_directory + u'/' + name);
    }

    // The strokes are added before the pad is asked for its size and drawn.
    bool pad(InkColor ink, const QList<QList<QPointF>>& strokes, const QString& name)
    {
        auto* pad = new SignaturePad(ink);
        for (const auto& stroke : strokes)
            pad->addStroke(stroke);
        return Snapshot::renderView(pad, pad->sizeHint(), m_directory + u'/' + name);
    }

private:
    QString m_directory;
    ThumbnailCache m_cache;
};

// Removes the demo files however the pictures end.
struct DemoFilesGone {
    ~DemoFilesGone() { SampleDocs::removeDemoFiles(); }
};

} // namespace

bool WorkbenchPictures::write(const QString& directory)
{
    auto sample = PreviewModel::make();
    if (!sample) {
        std::fputs("Could not write the sample files\n", stdout);
        std::fflush(stdout);
        return false;
    }
    // The files have to last until the function ends, because the empty model loads the report
    // from disk again further down.
    const DemoFilesGone gone;
    QDir().mkpath(directory);
    Pictures pictures(directory);
    // The page being signed is included because the sign tool is pictured too.
    PreviewModel::warm(pictures.cache(), *sample, true);
    bool all = true;

    for (const Tool tool : {Tool::merge, Tool::split, Tool::organise, Tool::compress, Tool::sign}) {
        sample->setTool(tool);
        // With &= the call on the right still runs after an earlier failure, which && would skip.
        all &= pictures.window(sample.get(), Tools::raw(tool) + QStringLiteral(".png"));
    }
    for (const Tool tool : {Tool::split, Tool::organise, Tool::sign}) {
        sample->setTool(tool);
        all &= pictures.window(sample.get(), Tools::raw(tool) + QStringLiteral("-smallest.png"), QSize(900, 600));
    }

    sample->setTool(Tool::split);
    // Changed for one picture only, then set back to the text that PreviewModel::make chose.
    sample->setRangeText(QStringLiteral("1-3, 12"));
    sample->setSplitMode(SplitMode::perRange);
    all &= pictures.window(sample.get(), QStringLiteral("split-problem.png"));
    sample->setRangeText(QStringLiteral("1-3, 6"));
    sample->setSplitMode(SplitMode::oneFile);

    sample->setTool(Tool::compress);
    // A copy, taken before the state is replaced, so the real result can return for the pictures
    // with a notice.
    const CompressState compressed = sample->compressState();
    sample->setCompressState(CompressState::idle());
    all &= pictures.window(sample.get(), QStringLiteral("compress-before.png"));
    sample->setCompressState(CompressState::working());
    all &= pictures.window(sample.get(), QStringLiteral("compress-working.png"));
    sample->setCompressState(compressed);
    // Only the notice is set; nothing is saved at that path.
    sample->setNotice(Notice::saved(QStringLiteral("Saved \u201CAnnual Report compressed.pdf\u201D."),
                                    QUrl::fromLocalFile(QStringLiteral("/home/you/Documents/Annual Report compressed.pdf"))));
    all &= pictures.window(sample.get(), QStringLiteral("compress-saved.png"));
    sample->setNotice(Notice::error(LeafrinTool::info().name + QStringLiteral(" works with PDFs and images.")));
    all &= pictures.window(sample.get(), QStringLiteral("compress-notice.png"));
    sample->clearNotice();

    // Nothing open and no signatures: the folder is never made.
    AppModel empty(SignatureStore(QDir::tempPath() + QStringLiteral("/Leafrin-snapshot-")
                                  + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8)),
                   nullptr, std::make_shared<ScriptedQuestions>());
    empty.setTool(Tool::merge);
    all &= pictures.window(&empty, QStringLiteral("empty-merge.png"));
    empty.setTool(Tool::split);
    all &= pictures.window(&empty, QStringLiteral("empty-split.png"));
    // Still on the split tool, now with presetDrop on.
    all &= pictures.window(&empty, QStringLiteral("empty-dropping.png"), QSize(1040, 700), true);
    // If the sample has no open file, this picture is left out and doesn't count as a failure.
    if (const auto& file = sample->file()) {
        if (auto opened = empty.load(file->url)) {
            empty.open(std::move(*opened));
            empty.clearNotice();
        }
        empty.setTool(Tool::sign);
        // Warmed under the id the file has in this model, since the earlier warming used the
        // sample's.
        if (const auto& shown = empty.file())
            pictures.cache().warm(shown->id, shown->data, shown->password, 0, 1500);
        all &= pictures.window(&empty, QStringLiteral("sign-no-signatures.png"));
    }

    QList<QList<QPointF>> strokes;
    for (const auto& stroke : SampleDocs::signatureStrokes()) {
        QList<QPointF> moved;
        // Enlarges the sample strokes and moves them in from the pad's corner: (100, 50) becomes
        // (190, 105).
        for (const QPointF& point : stroke)
            moved.append(QPointF(1.3 * point.x() + 60, 1.3 * point.y() + 40));
        strokes.append(moved);
    }
    all &= pictures.pad(InkColor::blue, strokes, QStringLiteral("signature-pad.png"));
    // No strokes, so the pad is pictured as it is before anyone draws.
    all &= pictures.pad(InkColor::black, {}, QStringLiteral("signature-pad-empty.png"));
    return all;
}

} // namespace Leafrin
