#include "Inkwen/InkwenTool.h"

#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/LifecycleChecks.h"
#include "ToolKit/SelfTest/ToolInfoChecks.h"

namespace Inkwen {

ToolKit::ToolInfo InkwenTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("inkwen");
    info.name = QStringLiteral("Inkwen");
    info.tagline = QStringLiteral("Point at, number and blur parts of a screenshot");
    info.symbol = QStringLiteral("pencil.and.outline");
    info.tint = 0x000000;
    info.group = ToolKit::ToolGroup::show;
    info.kind = ToolKit::ToolKind::window;
    info.shortcut = QStringLiteral("⌃⌥⌘E");
    info.keywords = {QStringLiteral("screenshot"), QStringLiteral("markup"),   QStringLiteral("mark up"),
                     QStringLiteral("arrow"),      QStringLiteral("blur"),     QStringLiteral("pixelate"),
                     QStringLiteral("redact"),     QStringLiteral("text"),     QStringLiteral("steps"),
                     QStringLiteral("crop"),       QStringLiteral("highlight")};
    return info;
}

QList<ToolKit::FileJob> InkwenTool::fileJobs(const QList<QUrl>& files)
{
    if (files.size() != 1 || !ToolKit::FileJobPlace::conforms(files.first(), QStringLiteral("public.image")))
        return {};
    return {ToolKit::FileJob(QStringLiteral("open"), QStringLiteral("Mark it up"), QStringLiteral("pencil.tip.crop.circle"),
                             true, std::nullopt, std::nullopt, false)};
}

std::shared_ptr<ToolKit::DefaultsStore> InkwenTool::defaults()
{
    return ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.inkwen"));
}

void InkwenTool::start(bool) { m_life.start(); }

void InkwenTool::stop()
{
    if (m_life.stop())
        m_picture.clear();
}

void InkwenTool::open(const QList<QUrl>& files)
{
    if (!m_life.isRunning() || files.isEmpty())
        return;
    m_picture = files.first();
    open();
}

bool InkwenTool::selfTest()
{
    ToolKit::SelfTestLog log;
    ToolKit::ToolInfoChecks::run(log, info());

    const auto url = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
    for (const char* picture : {"/tmp/photo.png", "/tmp/shot.heic"}) {
        const auto jobs = fileJobs({url(picture)});
        log.check(QStringLiteral("one picture (%1) can be marked up").arg(QString::fromUtf8(picture).section(u'/', -1)),
                  jobs.size() == 1 && jobs.first().title == u"Mark it up" && jobs.first().opens);
    }
    log.check(QStringLiteral("notes, two pictures, a folder or nothing offer no mark-up"),
              fileJobs({url("/tmp/notes.txt")}).isEmpty() && fileJobs({url("/tmp/a.png"), url("/tmp/b.png")}).isEmpty() &&
                  fileJobs({url("/tmp/shots/")}).isEmpty() && fileJobs({}).isEmpty());
    log.check(QStringLiteral("its shortcut is control-option-command E"), info().shortcut == u"⌃⌥⌘E");

    ToolKit::LifecycleChecks::run(log, ToolKit::ToolType::of<InkwenTool>(), {url("/tmp/photo.png")});
    return log.allPassed();
}

} // namespace Inkwen
