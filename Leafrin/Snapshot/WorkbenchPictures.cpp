#include "Leafrin/Snapshot/WorkbenchPictures.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Leafrin/Snapshot/Snapshot.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/SignaturePad.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>

#include <cstdio>

#include <memory>

namespace Leafrin {

namespace {

class Pictures {
public:
    explicit Pictures(QString directory)
        : m_directory(std::move(directory)),
          m_folder(QDir::tempPath() + QStringLiteral("/Leafrin-demo-") +
                   QUuid::createUuid().toString(QUuid::WithoutBraces).left(8))
    {
    }
    ~Pictures() { QDir(m_folder).removeRecursively(); }

    std::optional<QUrl> sample(const QString& name, const QByteArray& bytes)
    {
        if (!QDir().mkpath(m_folder))
            return std::nullopt;
        QSaveFile file(QDir(m_folder).filePath(name));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return std::nullopt;
        return QUrl::fromLocalFile(file.fileName());
    }

    std::unique_ptr<AppModel> model()
    {
        return std::make_unique<AppModel>(SignatureStore(QDir(m_folder).filePath(QStringLiteral("Signatures"))),
                                          std::make_shared<ToolKit::MemoryDefaults>(),
                                          std::make_shared<ScriptedQuestions>());
    }

    bool window(AppModel* model, const QString& name, bool presetDrop = false, QSize size = QSize(1040, 700))
    {
        if (const auto& file = model->file()) {
            for (int index = 0; index < file->document.pageCount(); ++index)
                m_cache.warm(file->id, file->data, file->password, index, 360);
            m_cache.warm(file->id, file->data, file->password, model->signPage(), 1500);
        }
        ViewContext context;
        context.stillPicture = true;
        context.frost = ToolKit::FrostContext::snapshot();
        context.thumbnails = &m_cache;
        auto* view = new MainView(model, presetDrop, false, context);
        return Snapshot::renderView(view, size, m_directory + u'/' + name);
    }

    bool pad(bool drawn, const QString& name)
    {
        auto* pad = new SignaturePad(InkColor::blue);
        if (drawn) {
            pad->addStroke({{60, 150}, {100, 60}, {140, 160}, {190, 70}, {240, 150}, {300, 90}});
            pad->addStroke({{80, 175}, {420, 170}});
        }
        return Snapshot::renderView(pad, pad->sizeHint(), m_directory + u'/' + name);
    }

private:
    QString m_directory;
    QString m_folder;
    ThumbnailCache m_cache;
};

} // namespace

bool WorkbenchPictures::write(const QString& directory)
{
    Pictures pictures(directory);
    QList<QStringList> reportPages;
    for (int n = 1; n <= 8; ++n)
        reportPages.append({QStringLiteral("Annual Report \u2014 Page %1").arg(n), QStringLiteral("Section %1 of 8").arg(n)});
    const auto report = pictures.sample(QStringLiteral("Annual Report.pdf"),
                                        SampleDocuments::textPdf(reportPages, Qt::black,
                                                                 SampleDocuments::photo(QSize(900, 600), 11)));
    const auto photos = pictures.sample(QStringLiteral("Scans.pdf"), SampleDocuments::photoPdf(4, QSize(600, 400), 85));
    const auto invoice = pictures.sample(QStringLiteral("Invoice.pdf"), SampleDocuments::textPdf({{"Invoice"}}));
    if (!report || !photos || !invoice) {
        std::fputs(qPrintable(QStringLiteral("Failed to write the sample PDFs in ") + directory + u'\n'), stdout);
        return false;
    }
    bool all = true;

    auto empty = pictures.model();
    all &= pictures.window(empty.get(), QStringLiteral("empty-merge.png"));
    empty->setTool(Tool::split);
    all &= pictures.window(empty.get(), QStringLiteral("empty-split.png"));
    all &= pictures.window(empty.get(), QStringLiteral("empty-dropping.png"), true);

    auto model = pictures.model();
    model->addToMerge({*report, *photos, *invoice});
    all &= pictures.window(model.get(), QStringLiteral("merge.png"));

    model->setTool(Tool::split);
    model->receive({*report});
    model->setRangeText(QStringLiteral("1-3, 7"));
    model->setSplitMode(SplitMode::perRange);
    all &= pictures.window(model.get(), QStringLiteral("split.png"));
    model->setRangeText(QStringLiteral("5-2"));
    all &= pictures.window(model.get(), QStringLiteral("split-problem.png"));

    model->setTool(Tool::organise);
    PagePlan plan = model->plan();
    plan.rotate({plan.pageSlots[1].id}, 90);
    plan.move(plan.pageSlots[5].id, plan.pageSlots[0].id);
    model->setPlan(plan);
    model->setOrganiseSelection({plan.pageSlots[0].id});
    all &= pictures.window(model.get(), QStringLiteral("organise.png"));

    model->setTool(Tool::compress);
    all &= pictures.window(model.get(), QStringLiteral("compress-before.png"));
    const LoadedPdf& file = *model->file();
    model->finishCompress(file.id, model->preset(),
                          CompressOutcome{file.data.left(file.data.size() * 37 / 100), file.data.size(), true});
    all &= pictures.window(model.get(), QStringLiteral("compress.png"));
    model->setNotice(Notice::saved(QStringLiteral("Saved \u201CAnnual Report - compressed.pdf\u201D"),
                                   QUrl::fromLocalFile(QStringLiteral("/home/you/Documents/Annual Report compressed.pdf"))));
    all &= pictures.window(model.get(), QStringLiteral("compress-notice.png"));
    model->clearNotice();

    model->setTool(Tool::sign);
    all &= pictures.window(model.get(), QStringLiteral("sign-no-signatures.png"));
    for (const auto& drawing : {SignatureStore::signatureFromStrokes(
                                    {{{10, 40}, {30, 10}, {50, 45}, {70, 12}, {95, 40}}, {{20, 50}, {110, 48}}},
                                    InkColor::blue, 3),
                                SignatureStore::signatureFromStrokes({{{5, 30}, {25, 5}, {45, 35}, {70, 8}}},
                                                                     InkColor::black, 3)})
        if (drawing)
            model->addSignature(*drawing);
    model->placeSignature({0.3, 0.75});
    model->setSelectedPlacement(std::nullopt);
    model->placeSignature({0.7, 0.85});
    all &= pictures.window(model.get(), QStringLiteral("sign.png"));
    all &= pictures.window(model.get(), QStringLiteral("sign-smallest.png"), false, QSize(900, 600));
    model->setTool(Tool::organise);
    all &= pictures.window(model.get(), QStringLiteral("organise-smallest.png"), false, QSize(900, 600));

    all &= pictures.pad(true, QStringLiteral("signature-pad.png"));
    all &= pictures.pad(false, QStringLiteral("signature-pad-empty.png"));
    return all;
}

} // namespace Leafrin
