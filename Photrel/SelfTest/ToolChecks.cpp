#include "Photrel/Batch/BatchModel.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/ResultNames.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/ScriptedPrompts.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace Photrel::SelfTest {
namespace {

constexpr int kScanWaitMs = 180'000;
constexpr int kToolWaitMs = 30'000;

// "Converted" sorted by name; a folder that cannot be listed counts as empty.
QStringList convertedListing(const QString& folder)
{
    return QDir(QDir(folder).filePath(QStringLiteral("Converted")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool quitsTheApp(const QAction* item)
{
    // The platform may have no key for quitting: an empty sequence must not match every separator.
    const QKeySequence platformQuit(QKeySequence::Quit);
    const QKeySequence keys = item->shortcut();
    return item->menuRole() == QAction::QuitRole || (!keys.isEmpty() && keys == platformQuit)
        || keys == QKeySequence(Qt::CTRL | Qt::Key_Q) || item->text().startsWith(QStringLiteral("Quit"));
}

} // namespace

void runToolChecks(const QString& scratch, const QUrl& photo, CheckLog& log)
{
    // 1.
    log.check(QStringLiteral("tool: settings are kept in a store of their own"),
              PhotrelTool::defaults() && PhotrelTool::defaults().get() != ToolKit::ToolStore::standard().get());

    // 2.
    {
        PhotrelTool tool;
        tool.stop();
        tool.open();
        tool.open(QList<QUrl>{photo});
        log.check(QStringLiteral("tool: before it is started, stopping and opening do nothing"),
                  tool.shouldQuit() && !tool.model() && !tool.delegate());
    }

    // 3 to 10.
    QList<qint64> asked;
    const auto keepConverting = [&asked](qint64 left) {
        asked.append(left);
        return false;
    };
    const auto quit = [](qint64) { return true; };
    BatchModel modelA(ConvertSettings(), false);
    AppDelegate delegateA(&modelA, std::make_shared<ScriptedPrompts>());
    log.check(QStringLiteral("tool: quitting with nothing converting isn't held up"),
              delegateA.shouldQuit(keepConverting) && asked.isEmpty());
    log.check(QStringLiteral("tool: no status line while idle"), delegateA.statusLine().isEmpty());

    BatchModel modelB(ConvertSettings(), false);
    modelB.showSample({}, 3, 8, true);
    AppDelegate delegateB(&modelB, std::make_shared<ScriptedPrompts>());
    const bool held = !delegateB.shouldQuit(keepConverting);
    log.check(QStringLiteral("tool: quitting mid-batch asks, saying how many images are left, and “Keep Converting” holds "
                             "the quit"),
              held && asked == QList<qint64>{5}, ToolKit::ValueText::of(asked));
    log.check(QStringLiteral("tool: …and “Quit” lets it go"), delegateB.shouldQuit(quit));
    const QString status = delegateB.statusLine();
    log.check(QStringLiteral("tool: the status line counts the batch"), status == u"Converting 3 of 8", status);

    QMenuBar* bar = delegateA.menu();
    const QList<QAction*> tops = bar->actions();
    QStringList titles;
    for (const QAction* top : tops)
        titles.append(top->text());
    log.check(QStringLiteral("tool: menu bar is the app's menu, File, Edit and Window"),
              titles == QStringList{ToolKit::ToolHost::shared().appName, QStringLiteral("File"), QStringLiteral("Edit"),
                                    QStringLiteral("Window")},
              ToolKit::ValueText::of(titles));
    log.check(QStringLiteral("tool: the Window menu is one the app can find by its title"),
              !tops.isEmpty() && tops.last()->menu() && tops.last()->menu()->title() == u"Window");
    {
        QList<QMenu*> own;
        for (qsizetype i = 1; i < tops.size(); ++i)
            if (QMenu* menu = tops[i]->menu())
                own.append(menu);
        const QList<QAction*> items = ResultNames::menuItems(own);
        const bool clean = std::none_of(items.begin(), items.end(), [](const QAction* item) {
            return quitsTheApp(item) || item->text().contains(QStringLiteral("Photrel"));
        });
        log.check(QStringLiteral("tool: its own menus never quit the app and don't use the old app's name"),
                  clean && !items.isEmpty());
    }

    // 11 to 13.
    {
        ConvertSettings replacing;
        replacing.destination = Destination::replace;
        BatchModel r1(replacing, false);
        r1.forgetReplaceDestination();
        log.check(QStringLiteral("tool: “replace originals” is dropped when the window is opened afresh"),
                  r1.settings().destination == Destination::subfolder);

        ConvertSettings elsewhere;
        elsewhere.destination = Destination::folder;
        elsewhere.outputFolder = QUrl::fromLocalFile(scratch + u'/');
        BatchModel r2(elsewhere, false);
        r2.forgetReplaceDestination();
        log.check(QStringLiteral("tool: …any other destination is kept"),
                  r2.settings().destination == Destination::folder && r2.settings().outputFolder == elsewhere.outputFolder);

        BatchModel r3(replacing, false);
        r3.showSample({}, 0, 2, true);
        r3.forgetReplaceDestination();
        log.check(QStringLiteral("tool: …and it is never changed under a running batch"),
                  r3.settings().destination == Destination::replace);
    }

    // 14 to 18.
    const QString stopping = QDir(scratch).filePath(QStringLiteral("stopping"));
    if (!QDir().mkpath(stopping))
        throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + stopping);
    for (int i = 0; i < 60; ++i)
        if (!QFile::copy(photo.toLocalFile(), QDir(stopping).filePath(QString::asprintf("image-%03d.jpg", i))))
            throw ToolKit::FileJobError(QStringLiteral("Couldn't copy ") + photo.toLocalFile());
    ConvertSettings shrink;
    shrink.resizeMode = ResizeMode::longest;
    shrink.resizePixels = 500;
    BatchModel modelC(shrink, false);
    bool scanned = false;
    modelC.add({QUrl::fromLocalFile(stopping)}, [&scanned] { scanned = true; });
    waitWhile([&] { return !scanned; }, kScanWaitMs);
    const bool scanGood = scanned && modelC.items().size() == 60;
    AppDelegate delegateC(&modelC, std::make_shared<ScriptedPrompts>());
    const auto anyWorking = [&modelC] {
        return std::any_of(modelC.items().begin(), modelC.items().end(),
                           [](const FileItem& item) { return item.state == FileItem::State::working; });
    };
    modelC.convertAll();
    waitWhile([&] { return !anyWorking(); }, kToolWaitMs);
    log.check(QStringLiteral("tool: (a batch of 60 is under way)"), scanGood && anyWorking() && modelC.isRunning());

    // Stopping returns at once; the images being written are whole once the
    // run has heard from each of them.
    delegateC.tearDown();
    waitWhile([&] { return modelC.isRunning(); }, kToolWaitMs);
    const QStringList first = convertedListing(stopping);
    {
        bool whole = true;
        for (const QString& name : first) {
            if (name.startsWith(u'.')) {
                whole = false;
                continue;
            }
            try {
                whole = whole && inspect(QUrl::fromLocalFile(QDir(stopping).filePath(QStringLiteral("Converted/") + name))).decoded;
            } catch (const ToolKit::FileJobError&) {
                whole = false;
            }
        }
        log.check(QStringLiteral("tool: stopping mid-batch leaves no half-written files"), whole,
                  QString::number(first.size()) + QStringLiteral(" written"));
    }

    {
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }
    const QStringList second = convertedListing(stopping);
    log.check(QStringLiteral("tool: …and nothing more is written once it has stopped"),
              second == first && !modelC.isRunning(),
              QString::number(first.size()) + QStringLiteral(" then ") + QString::number(second.size()));

    const qsizetype outputs = modelC.outputs().size();
    const bool settled = std::all_of(modelC.items().begin(), modelC.items().end(), [](const FileItem& item) {
        return item.hasOutput() || item.state == FileItem::State::waiting;
    });
    log.check(QStringLiteral("tool: …every image is either done or back to waiting"), outputs == first.size() && settled,
              QString::number(outputs) + QStringLiteral(" done of 60"));

    delegateC.tearDown();
    log.check(QStringLiteral("tool: stopping twice does nothing more"), !modelC.isRunning());
}

} // namespace Photrel::SelfTest
