#include "Photrel/Batch/BatchModel.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/ScriptedPrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace Photrel::SelfTest {

namespace {

QList<QAction*> menuItems(QMenuBar* bar)
{
    QList<QAction*> items;
    for (QAction* top : bar->actions())
        if (top->menu())
            items.append(top->menu()->actions());
    return items;
}

} // namespace

void runToolChecks(const QString& scratch, const QUrl&, CheckLog& log)
{
    {
        PhotrelTool tool;
        tool.usePrompts(std::make_shared<ScriptedPrompts>());
        tool.start(true);
        QStringList wrong;
        // The first menu is the host's; the converter's own are the rest.
        const QList<QAction*> tops = tool.mainMenu()->actions();
        for (qsizetype i = 1; i < tops.size(); ++i)
            for (QAction* item : tops[i]->menu()->actions()) {
                const QString text = item->text();
                if (text.contains(QStringLiteral("Quit"), Qt::CaseInsensitive) || text.contains(QStringLiteral("Photrel")))
                    wrong.append(text);
            }
        log.check(QStringLiteral("tool: its own menus never quit the app and don't use the old app's name"),
                  wrong.isEmpty() && !menuItems(tool.mainMenu()).isEmpty(), wrong.join(QStringLiteral(", ")));
        tool.stop();
    }
    {
        const QString folder = QDir(scratch).filePath(QStringLiteral("tool-stop"));
        QDir().mkpath(folder);
        QList<PictureEntry> list;
        for (int i = 0; i < 6; ++i)
            writePicture(makePhoto(1600, 1200, quint64(200 + i), false, false, 40), QStringLiteral("stop-%1.jpg").arg(i + 1),
                         QStringLiteral("public.jpeg"), {}, std::nullopt, folder, list);
        QList<QUrl> files;
        for (const PictureEntry& entry : list)
            files.append(entry.url);
        PhotrelTool tool;
        tool.usePrompts(std::make_shared<ScriptedPrompts>());
        tool.start(true);
        const ConvertSettings stored = tool.model()->settings();
        ConvertSettings png;
        png.format = OutputFormat::png;
        tool.model()->apply(png);
        tool.model()->add(files);
        waitFor([&] { return tool.model()->items().size() == files.size(); }, 60000);
        tool.model()->convertAll();
        waitFor([&] {
            return std::any_of(tool.model()->items().begin(), tool.model()->items().end(),
                               [](const FileItem& item) { return item.state == FileItem::State::working; });
        }, 60000);
        // The user's settings go back as they were before the tool is turned off.
        const bool wasRunning = tool.model()->isRunning();
        tool.stop();
        PhotrelTool again;
        again.start(true);
        again.model()->apply(stored);
        again.stop();
        log.check(QStringLiteral("tool: stopping mid-batch leaves no half-written files"),
                  wasRunning && onlyWholeFiles(QDir(folder).filePath(QStringLiteral("Converted"))));
    }
}

} // namespace Photrel::SelfTest
