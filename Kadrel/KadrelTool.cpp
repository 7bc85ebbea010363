#include "Kadrel/KadrelTool.h"

#include "Kadrel/SelfTest/RunSelfTest.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/LifecycleChecks.h"
#include "ToolKit/SelfTest/ToolInfoChecks.h"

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

void KadrelTool::start(bool) { m_life.start(); }

void KadrelTool::stop()
{
    if (m_life.stop())
        m_picture.clear();
}

void KadrelTool::open(const QList<QUrl>& files)
{
    if (!m_life.isRunning())
        return;
    m_picture = files.mid(0, 1);
    open();
}

bool KadrelTool::selfTest()
{
    ToolKit::SelfTestLog log;
    ToolKit::ToolInfoChecks::run(log, info());

    const auto url = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    const auto one = fileJobs({url("/tmp/shot.png")});
    log.check(QStringLiteral("one picture can be put in a frame"),
              one.size() == 1 && one.first().id == u"open" && one.first().opens &&
                  one.first().title == u"Put it in a frame");
    log.check(QStringLiteral("two pictures, a PDF, a folder or nothing offer no frame"),
              fileJobs({url("/tmp/a.png"), url("/tmp/b.png")}).isEmpty() && fileJobs({url("/tmp/a.pdf")}).isEmpty() &&
                  fileJobs({url("/tmp/shots/")}).isEmpty() && fileJobs({}).isEmpty());

    ToolKit::LifecycleChecks::run(log, ToolKit::ToolType::of<KadrelTool>(), {url("/tmp/shot.png")});
    const bool framer = runSelfTest();
    return log.allPassed() && framer;
}

} // namespace Kadrel
