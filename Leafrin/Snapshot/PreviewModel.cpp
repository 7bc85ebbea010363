/*
 * Builds a model in a fixed demo state and fills a thumbnail cache for it. The steps in make
 * depend on each other: the demo files come first, the signature is saved in the store the model
 * is given, and the report is opened before its pages are changed, compressed or signed.
 * makeEmbedded removes the demo files when it is done, while a caller of make has to do so itself.
 */
#include "Leafrin/Snapshot/PreviewModel.h"

#include "Leafrin/Compress/Compressor.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "Leafrin/SelfTest/SampleDocs.h"
#include "Leafrin/Views/ThumbnailCache.h"

#include <QDir>
#include <QFileInfo>

namespace Leafrin {

std::unique_ptr<AppModel> PreviewModel::make()
{
    const auto files = SampleDocs::makeDemoFiles();
    if (!files)
        return nullptr;
    const QString folder = QFileInfo(files->report.toLocalFile()).absolutePath();
    SampleDocs::setDemoFolder(folder);
    const SignatureStore store(QDir(folder).filePath(QStringLiteral("Signatures")));
    if (const auto signature = SignatureStore::signatureFromStrokes(SampleDocs::signatureStrokes(), InkColor::blue, 3))
        store.save(*signature);  // without it nothing is placed

    auto model = std::make_unique<AppModel>(store, nullptr, std::make_shared<ScriptedQuestions>());
    model->addToMerge({files->report, files->photo, files->invoice});
    if (auto report = model->load(files->report)) {
        model->open(std::move(*report));
        model->clearNotice();
    }
    model->setRangeText(QStringLiteral("1-3, 6"));
    // Slot 5 is used below, so a shorter plan is left alone.
    if (model->plan().pageSlots.size() >= 6) {
        PagePlan plan = model->plan();
        // The id still names this page after the move, when positions may have changed.
        const QUuid second = plan.pageSlots[1].id;
        plan.rotate({second}, 90);
        plan.move(plan.pageSlots[5].id, plan.pageSlots[3].id);
        model->setPlan(std::move(plan));
        model->setOrganiseSelection({second});
    }
    // Compresses the opened file's own data, not the plan with its turned and moved pages. Without
    // an outcome the state stays as it was.
    if (const auto& file = model->file())
        if (auto outcome = compress(file->data, std::nullopt, model->preset()))
            model->setCompressState(CompressState::done(std::move(*outcome)));
    model->placeSignature(QPointF(0.3, 0.93));
    model->setTool(Tool::merge);
    return model;
}

std::unique_ptr<AppModel> PreviewModel::makeEmbedded(ThumbnailCache& cache)
{
    auto model = make();
    if (!model)
        return nullptr;
    warm(cache, *model, false);
    model->setTool(Tool::organise);
    SampleDocs::removeDemoFiles();
    return model;
}

void PreviewModel::warm(ThumbnailCache& cache, const AppModel& model, bool signPage)
{
    for (const MergeItem& item : model.mergeItems())
        cache.warm(item.id, item.document.bytes(), item.document.password(), 0, 160);
    if (const auto& file = model.file()) {
        for (int index = 0; index < file->document.pageCount(); ++index)
            cache.warm(file->id, file->data, file->password, index, 360);
        // The page being signed is warmed a second time, at 1500 besides the 360 of the loop.
        if (signPage)
            cache.warm(file->id, file->data, file->password, model.signPage(), 1500);
    }
}

} // namespace Leafrin
