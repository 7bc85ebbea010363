#include "Leafrin/Snapshot/PreviewView.h"

#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Leafrin/Views/MainView.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>
#include <QVBoxLayout>

namespace Leafrin {

namespace {

std::optional<QUrl> writeSample(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    QSaveFile file(folder.filePath(name));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(folder.filePath(name));
}

} // namespace

PreviewView* PreviewView::make()
{
    const QString path = QDir::tempPath() + QStringLiteral("/Leafrin-demo-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    if (!QDir().mkpath(path))
        return nullptr;
    const QDir folder(path);
    QList<QStringList> pages;
    for (int n = 1; n <= 4; ++n)
        pages.append({QStringLiteral("Annual Report \u2014 Page %1").arg(n), QStringLiteral("Section %1 of 4").arg(n)});
    const auto report = writeSample(folder, QStringLiteral("Annual Report.pdf"),
                                    SampleDocuments::textPdf(pages, Qt::black, SampleDocuments::photo(QSize(600, 400), 7)));
    const auto invoice = writeSample(folder, QStringLiteral("Invoice.pdf"),
                                     SampleDocuments::textPdf({{QStringLiteral("Invoice"), QStringLiteral("Total due")}}));
    if (!report || !invoice) {
        QDir(path).removeRecursively();
        return nullptr;
    }
    auto model = std::make_unique<AppModel>(SignatureStore(folder.filePath(QStringLiteral("Signatures"))),
                                            std::make_shared<ToolKit::MemoryDefaults>(),
                                            std::make_shared<ScriptedQuestions>());
    model->addToMerge({*report, *invoice});
    return new PreviewView(path, std::move(model));
}

PreviewView::PreviewView(QString folder, std::unique_ptr<AppModel> model)
    : m_folder(std::move(folder)), m_model(std::move(model))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MainView(m_model.get(), false, true));
}

PreviewView::~PreviewView()
{
    // The view over the model goes before the model and its files.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_model.reset();
    QDir(m_folder).removeRecursively();
}

} // namespace Leafrin
