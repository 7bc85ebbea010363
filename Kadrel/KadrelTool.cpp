#include "Kadrel/KadrelTool.h"

#include "Kadrel/Export/Exporter.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/SelfTest/RunSelfTest.h"
#include "Kadrel/Snapshots/SamplePreview.h"
#include "Kadrel/Snapshots/Snapshots.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Window/AppDelegate.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/LifecycleChecks.h"
#include "ToolKit/SelfTest/ToolInfoChecks.h"
#include "Platform/Files/Paths.h"

#include <QTemporaryDir>

namespace Kadrel {

ToolKit::ToolInfo KadrelTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("kadrel");
    info.name = QStringLiteral("Screenshot Frames");
    info.tagline = QStringLiteral("Put a screenshot on a nice background");
    info.symbol = QStringLiteral("photo.on.rectangle.angled");
    info.tint = 0x7A5AF8;
    info.group = ToolKit::ToolGroup::show;
    info.kind = ToolKit::ToolKind::window;
    info.keywords = {QStringLiteral("screenshot"), QStringLiteral("beautify"), QStringLiteral("image"),
                     QStringLiteral("shadow"),     QStringLiteral("background"), QStringLiteral("rounded")};
    return info;
}

QList<ToolKit::FileJob> KadrelTool::fileJobs(const QList<QUrl>& files)
{
    if (files.size() != 1 || !ToolKit::FileJobPlace::conforms(files.first(), QStringLiteral("public.image")))
        return {};
    return {ToolKit::FileJob(QStringLiteral("open"), QStringLiteral("Put it in a frame"), QStringLiteral("photo.artframe"),
                             true, std::nullopt, std::nullopt, false)};
}

KadrelTool::KadrelTool() = default;

KadrelTool::KadrelTool(QString dragFolder) : m_dragFolder(std::move(dragFolder)) {}

void KadrelTool::clearDragFolder() const { Exporter::clearDragFolder(m_dragFolder.value_or(Exporter::dragFolder())); }

KadrelTool::~KadrelTool() { stop(); }

void KadrelTool::start(bool)
{
    if (!m_life.start())
        return;
    m_controller = std::make_unique<AppDelegate>();
    clearDragFolder();
}

void KadrelTool::stop()
{
    if (!m_life.stop())
        return;
    clearDragFolder();
    if (m_controller)
        m_controller->closeWindow();
    m_controller.reset();
}

void KadrelTool::open()
{
    if (m_controller)
        m_controller->showMainWindow();
}

void KadrelTool::open(const QList<QUrl>& files)
{
    if (!m_controller)
        return;
    if (!files.isEmpty())
        m_controller->model()->open(files.first());
    // Shown even when the picture could not be read: the notice says why.
    m_controller->showMainWindow();
}

QMenuBar* KadrelTool::mainMenu() { return m_controller ? m_controller->menu() : nullptr; }

QWidget* KadrelTool::makeEmbedded()
{
    if (!m_controller)
        return nullptr;
    return new ToolKit::EmbeddedPane(new ContentView(m_controller->model(), true));
}

QWidget* KadrelTool::embeddedPreview() { return SamplePreview::make(); }

bool KadrelTool::snapshot(const QString& directory) { return Snapshots::write(directory); }

void KadrelTool::toolChecks(ToolKit::SelfTestLog& log)
{
    ToolKit::ToolInfoChecks::run(log, info());

    const auto url = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    const auto one = fileJobs({url("/tmp/shot.png")});
    log.check(QStringLiteral("one picture can be put in a frame"),
              one.size() == 1 && one.first().id == u"open" && one.first().opens &&
                  one.first().title == u"Put it in a frame");
    log.check(QStringLiteral("two pictures, a PDF, a folder or nothing offer no frame"),
              fileJobs({url("/tmp/a.png"), url("/tmp/b.png")}).isEmpty() && fileJobs({url("/tmp/a.pdf")}).isEmpty() &&
                  fileJobs({url("/tmp/shots/")}).isEmpty() && fileJobs({}).isEmpty());

    {
        // The tools it starts and stops tidy a drag folder of the check's own,
        // never that of a framer running beside it.
        QTemporaryDir drags(Platform::Paths::temporary() + QStringLiteral("/Kadrel-selftest-XXXXXX"));
        ToolKit::LifecycleChecks::run(log, std::make_unique<KadrelTool>(drags.filePath(QStringLiteral("drags"))),
                                      {url("/tmp/shot.png")});
    }
}

bool KadrelTool::selfTest()
{
    ToolKit::SelfTestLog log;
    toolChecks(log);
    const bool framer = runSelfTest();
    // The embedding check runs whatever the framer's own checks said.
    const bool embedding = ToolKit::checkEmbedding([] { return KadrelTool().makeEmbedded(); },
                                                   [] { return embeddedPreview(); }, info().kind);
    return log.allPassed() && framer && embedding;
}

} // namespace Kadrel
