#include "Photrel/PhotrelTool.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Jobs/NotchJobs.h"
#include "Photrel/SelfTest/SelfChecks.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"

namespace Photrel {

PhotrelTool::PhotrelTool() = default;
PhotrelTool::~PhotrelTool() { stop(); }

ToolKit::ToolInfo PhotrelTool::info()
{
    static const ToolKit::ToolInfo description = [] {
        ToolKit::ToolInfo made;
        made.id = QStringLiteral("photrel");
        made.name = QStringLiteral("Image Converter");
        made.tagline = QStringLiteral("Convert and shrink images in bulk");
        made.symbol = QStringLiteral("photo.stack");
        made.tint = 0xF77824;
        made.group = ToolKit::ToolGroup::files;
        made.kind = ToolKit::ToolKind::window;
        made.keywords = {QStringLiteral("compress"), QStringLiteral("convert"), QStringLiteral("png"),
                         QStringLiteral("jpeg"),     QStringLiteral("heic"),    QStringLiteral("webp"),
                         QStringLiteral("resize")};
        made.menuBarByDefault = false;
        return made;
    }();
    return description;
}

QList<ToolKit::FileJob> PhotrelTool::fileJobs(const QList<QUrl>& files) { return NotchJobs::offer(files); }

ToolKit::FileJobResult PhotrelTool::runFileJob(const QString& jobId, const QList<QUrl>& files)
{
    return NotchJobs::run(jobId, files);
}

bool PhotrelTool::selfTest() { return SelfChecks::run(); }

std::shared_ptr<ToolKit::DefaultsStore> PhotrelTool::defaults()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> store = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.photrel"));
    return store;
}

QString PhotrelTool::quitMessage() { return info().name + QStringLiteral(" is still converting"); }

QString PhotrelTool::quitInformative(qint64 notYetConverted)
{
    return QString::number(notYetConverted) + QStringLiteral(" images haven't been converted yet. ")
         + QStringLiteral("If you quit, the ones being written are finished first and the rest are left as they are.");
}

void PhotrelTool::start(bool byUser)
{
    Q_UNUSED(byUser);
    if (m_model)
        return;
    m_model = std::make_unique<BatchModel>(std::nullopt, true);
    m_progress = connect(m_model.get(), &BatchModel::progressChanged, this,
                         [] { ToolKit::ToolHost::shared().statusChanged(info().id); });
}

void PhotrelTool::stop()
{
    if (!m_model)
        return;
    disconnect(m_progress);
    m_model->tearDown();
    m_model.reset();
}

void PhotrelTool::open()
{
    // The converter's window is not part of this build yet; a started tool
    // keeps its list, and open(files) still gathers pictures into it.
}

void PhotrelTool::open(const QList<QUrl>& files)
{
    if (!m_model)
        return;
    open();
    m_model->add(files);
}

QString PhotrelTool::statusLine() const
{
    if (!m_model || !m_model->isRunning())
        return {};
    return QStringLiteral("Converting ") + QString::number(m_model->runFinished()) + QStringLiteral(" of ")
         + QString::number(m_model->runTotal());
}

bool PhotrelTool::shouldQuit()
{
    if (!m_model || !m_model->isRunning())
        return true;
    if (!confirmQuit)
        return true;
    return confirmQuit(m_model->runTotal() - m_model->runFinished());
}

} // namespace Photrel
