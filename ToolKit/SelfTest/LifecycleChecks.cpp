#include "ToolKit/SelfTest/LifecycleChecks.h"

#include <QApplication>
#include <QWidget>

namespace ToolKit {
namespace {

int visibleWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            ++count;
    }
    return count;
}

} // namespace

void LifecycleChecks::run(SelfTestLog& log, const ToolType& type, const QList<QUrl>& sampleFiles)
{
    run(log, type.make(), sampleFiles);
}

void LifecycleChecks::run(SelfTestLog& log, std::unique_ptr<Tool> tool, const QList<QUrl>& sampleFiles)
{
    const int before = visibleWindows();
    tool->open();
    tool->open(sampleFiles);
    tool->stop();
    log.check(QStringLiteral("it opens nothing before it is started"), visibleWindows() == before);

    tool->start(false);
    log.check(QStringLiteral("starting it opens no window"), visibleWindows() == before);

    tool->stop();
    tool->stop();
    log.check(QStringLiteral("stopping it twice is safe and leaves no window"), visibleWindows() == before);

    tool->open();
    tool->open(sampleFiles);
    log.check(QStringLiteral("once stopped it opens nothing"), visibleWindows() == before);
}

} // namespace ToolKit
