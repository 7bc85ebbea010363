/*
 * Takes the tool through its whole life from a worker thread and records a check at each stage.
 * The first three stages stand alone: the stores are compared, settings pass between two models,
 * and an unstarted tool is poked. From the fourth on, one model and one controller are shared, and
 * each stage builds on what the last left behind: open, play, export, stop, then looks at the
 * stopped shell and its menus. The order therefore matters, and the pair is created and released
 * on the main thread.
 */
#include "Loopra/SelfTest/ToolLifecycleChecks.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/ToolDefaults.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/ConditionWait.h"
#include "Loopra/SelfTest/SelfTest.h"
#include "Loopra/SelfTest/WorkingFiles.h"
#include "Loopra/Window/AppDelegate.h"
#include "Loopra/Window/Questions.h"

#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/SelfTest/ValueText.h"
#include "ToolKit/Settings/FileDefaults.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace Loopra::SelfTest {
namespace {

// One fixed text, so that a probe can be recognised and cleared again.
const QString kProbe = QStringLiteral("selftest-probe");

// Whether two stores keep their values in the same place.
bool sameStore(const ToolKit::DefaultsStore& a, const ToolKit::DefaultsStore& b)
{
    // Two file store objects can stand for one file, so they are compared by path. The casts give
    // null for other kinds, and those count as the same only when they are the same object.
    const auto* fileA = dynamic_cast<const ToolKit::FileDefaults*>(&a);
    const auto* fileB = dynamic_cast<const ToolKit::FileDefaults*>(&b);
    if (fileA && fileB)
        return fileA->filePath() == fileB->filePath();
    return &a == &b;
}

// "ready(1240000)", "working", "none", "unavailable".
QString estimateText(const SizeEstimate& estimate)
{
    // There is no default label, so a compiler can warn when a new case is added. A ready estimate
    // without a byte count reads as "ready(0)".
    switch (estimate.which) {
    case SizeEstimate::Case::working:
        return QStringLiteral("working");
    case SizeEstimate::Case::ready:
        return QStringLiteral("ready(%1)").arg(estimate.bytes.value_or(0));
    case SizeEstimate::Case::none:
        return QStringLiteral("none");
    case SizeEstimate::Case::unavailable:
        break;
    }
    return QStringLiteral("unavailable");
}

// Whether a menu item would end the application.
bool quits(const QAction* item)
{
    // Some platforms have no standard quit key, which leaves this sequence empty. An item without
    // a shortcut would then equal it, hence the test for empty keys below. Ctrl+Q is looked for on
    // its own, so it is caught on those platforms as well.
    const QKeySequence platformQuit(QKeySequence::Quit);
    const QKeySequence keys = item->shortcut();
    return item->menuRole() == QAction::QuitRole || item->text().startsWith(QLatin1String("Quit"))
           || (!keys.isEmpty() && (keys == platformQuit || keys == QKeySequence(Qt::CTRL | Qt::Key_Q)));
}

// A menu item's title without the keys shown beside it.
QString titleOf(const QAction* item) { return item->text().section(QLatin1Char('\t'), 0, 0); }

// Whether a window of the tool is on screen.
bool toolWindowShows()
{
    // Looks at the whole application's windows, hidden ones excepted, and matches them by owner
    // id. A window of this tool opened elsewhere would count too.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && ToolKit::ToolHost::owner(top) == LoopraTool::info().id)
            return true;
    return false;
}

} // namespace

StoreFacts storeFacts(ToolKit::DefaultsStore& own, const ToolKit::DefaultsStore& standard)
{
    StoreFacts facts;
    facts.ownStore = !sameStore(own, standard);
    // Two files of their own cannot share a value, and the user's settings
    // are not written to find out; a store of another kind is asked with a probe.
    const bool files = dynamic_cast<const ToolKit::FileDefaults*>(&own)
                       && dynamic_cast<const ToolKit::FileDefaults*>(&standard);
    if (files) {
        // For two files the answer follows from the paths: one shared path means shared values, so
        // the leak is simply the opposite of having an own store.
        facts.probeLeaked = !facts.ownStore;
        return facts;
    }
    own.set(QStringLiteral("x"), kProbe);
    facts.probeLeaked = standard.object(kProbe).isValid();
    own.removeObject(kProbe);
    return facts;
}

std::optional<VideoFailure> checkToolLifecycle(CheckRecorder& checks, const QString& folder)
{
    const QUrl clip = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("clip.mov")));
    const QString stopped = QDir(folder).filePath(QStringLiteral("stopped.mp4"));

    // 1. Settings of its own.
    const StoreFacts store =
        onMain([] { return storeFacts(*toolDefaults(), *ToolKit::ToolStore::standard()); });
    checks.check(QStringLiteral("tool: settings are kept in a store of its own"), store.ownStore);
    checks.check(QStringLiteral("tool: its settings don't land in the app's shared store"), !store.probeLeaked);

    // 2. What is remembered, on a store in memory.
    const bool remembered = onMain([] {
        auto memory = std::make_shared<ToolKit::MemoryDefaults>();
        {
            // The first model is gone before the second is made, so the two have nothing in common
            // but the memory store. What b reports must have gone through saveSettings and been
            // read back.
            ClipModel a(memory, true);
            GIFSettings gif = a.gif();
            gif.width = 320;
            a.setGIF(gif);
            MP4Settings mp4 = a.mp4();
            mp4.removeAudio = true;
            a.setMP4(mp4);
            a.setFormat(ExportFormat::mp4);
            a.setLoops(false);
            a.saveSettings();
        }
        ClipModel b(memory, true);
        return b.gif().width == 320 && b.mp4().removeAudio && b.format() == ExportFormat::mp4 && !b.loops();
    });
    checks.check(QStringLiteral("tool: the format, both sets of export settings and looping are remembered"), remembered);

    // 3. A tool that was never started.
    const bool idleBefore = onMain([clip] {
        // The tool is made but not started. It is handed a video that exists, so a refusal to open
        // it cannot be put down to a missing file.
        LoopraTool tool;
        tool.stop();
        tool.open(QList<QUrl>{clip});
        return tool.controller() == nullptr && !toolWindowShows();
    });
    checks.check(QStringLiteral("tool: before it is started, stop and open do nothing"), idleBefore);

    // 4. The shell as the tool's start makes it, with nothing remembered.
    std::shared_ptr<ClipModel> model;
    // Declared here so that the later stages can share them, but filled and emptied inside onMain.
    // An early return added below would have to release both there too, or they would be destroyed
    // on the worker thread.
    std::unique_ptr<AppDelegate> controller;
    const bool noWindow = onMain([&] {
        model = std::make_shared<ClipModel>(toolDefaults(), false);
        controller = std::make_unique<AppDelegate>(model, std::make_shared<ScriptedQuestions>());
        controller->start();
        // No window may exist yet, and with no clip open the tile has nothing to say.
        return controller->window() == nullptr && controller->statusLine().isEmpty();
    });
    checks.check(QStringLiteral("tool: starting opens no window"), noWindow);

    // 5. Quitting with nothing exporting asks nothing.
    checks.check(QStringLiteral("tool: with nothing exporting, quitting isn't held up"),
                 onMain([&] { return controller->confirmQuit(); }));

    // 6. A video handed over is opened and named.
    onMain([&] { model->open(clip); });
    // Loading goes on after open returns, so the clip and the tile's text are polled for, with a
    // limit of 10.
    const bool named = waitUntil(
        [&] { return model->clip().has_value() && controller->statusLine() == QLatin1String("clip.mov"); }, 10);
    checks.check(QStringLiteral("tool: a video dropped on the tile is opened, and the tile names it"), named);

    // 7. Closing the window stops the preview and keeps the clip.
    const bool closing = onMain([&] {
        model->setStart(1);
        model->play();
        // Noted before the window closes, so the check cannot pass on a preview that never ran.
        const bool played = model->isPlaying();
        // The handler is called directly. The start of 1 set above is the mark that shows the trim
        // has survived.
        controller->windowWillClose();
        return played && !model->isPlaying() && model->clip().has_value()
               && std::abs(model->selection().start - 1) < 1e-9;
    });
    checks.check(QStringLiteral("tool: closing the window stops the preview and keeps the clip and its trim"), closing);

    // 8. An export holds up quitting and shows on the tile.
    const QStringList workingBefore = leftoverWorkingFiles();
    // The start goes back to 0 after the last stage moved it. The list of working files was taken
    // before this call, so files already lying there are not blamed on this export.
    onMain([&] {
        model->setStart(0);
        model->setFormat(ExportFormat::mp4);
        model->startExport(QUrl::fromLocalFile(stopped));
    });
    // State and tile text are read in one call on the main thread, so both describe the same
    // moment.
    const bool holds = onMain([&] {
        return model->exportState().isRunning() && controller->statusLine().startsWith(QLatin1String("Exporting MP4"));
    });
    checks.check(QStringLiteral("tool: an export in progress holds up quitting and shows on the tile"), holds);

    // 9. Stopping cancels the export and cleans up.
    onMain([&] { controller->stop(); });
    // No wait stands between stop and this look, so the working files must be gone by the time
    // stop returns. Any that remain are named in the check's detail.
    const QStringList left = leftBehind(workingBefore, leftoverWorkingFiles());
    checks.check(QStringLiteral("tool: stopping cancels the export, writes nothing and leaves no working file"),
                 !QFile::exists(stopped) && left.isEmpty(), left.join(QStringLiteral(", ")));

    // 10. The cancelled export settles.
    checks.check(QStringLiteral("tool: the cancelled export settles as not exporting"),
                 waitUntil([&] { return model->exportState() == ExportState::idle(); }, 10));

    // 11. The preview stopped and the video let go.
    checks.check(QStringLiteral("tool: stopping stops the preview and lets go of the video"), onMain([&] {
                     return !model->isPlaying() && !model->player().hasItem() && controller->window() == nullptr;
                 }));

    // 12. Nothing starts again on its own.
    const QStringList measuringBefore = namesStartingWith(QDir::tempPath(), QStringLiteral("Loopra-measure-"));
    // The estimate is kept from before the pause, because a measurement that started again could
    // change it even if its temporary file came and went unseen.
    const SizeEstimate before = onMain([&] { return model->estimate(); });
    // The worker sleeps, not the main thread, which stays free to run any timer or queued call
    // that would start work again.
    QThread::msleep(800);
    const QStringList measuring = leftBehind(measuringBefore, namesStartingWith(QDir::tempPath(), QStringLiteral("Loopra-measure-")));
    const SizeEstimate after = onMain([&] { return model->estimate(); });
    // Compared with the list from before the export, so this also catches a working file that
    // turned up late.
    const QStringList restarted = leftBehind(workingBefore, leftoverWorkingFiles());
    checks.check(QStringLiteral("tool: nothing is started again after stopping"),
                 before == after && measuring.isEmpty() && restarted.isEmpty(),
                 estimateText(before) + QStringLiteral(", ") + ToolKit::ValueText::of(measuring));

    // 13. A stopped tool opens nothing.
    checks.check(QStringLiteral("tool: a stopped tool opens nothing"), onMain([&] {
                     // The loading flag is read in the same call as open, before the main thread
                     // returns to its event loop.
                     model->open(clip);
                     return !model->isLoading();
                 }));

    // 14. A second stop is harmless.
    checks.check(QStringLiteral("tool: stopping twice is safe"), onMain([&] {
                     // The controller has already been stopped once. The second call must leave it
                     // without a window and with no export running.
                     controller->stop();
                     return controller->window() == nullptr && !model->exportState().isRunning();
                 }));

    // 15. The menu bar.
    struct MenuFacts {
        // Gathered in one visit to the main thread and handed back as plain values, so the checks
        // below need not touch a menu again.
        QStringList top;
        QStringList items;
        bool windowMenu = false;
        bool quitting = false;
        bool oldName = false;
    };
    const MenuFacts menus = onMain([&] {
        MenuFacts facts;
        // The menu bar is taken from the controller after it was stopped, and it must still be
        // complete.
        QMenuBar* bar = controller->menu();
        for (QAction* top : bar->actions()) {
            facts.top.append(titleOf(top));
            QMenu* menu = top->menu();
            // An entry without a menu still has its title listed, but has no items to go through.
            // Submenus are not entered: an item that opens one is judged by its own title and
            // keys.
            if (!menu)
                continue;
            if (menu->title() == QLatin1String("Window"))
                facts.windowMenu = true;
            for (QAction* item : menu->actions()) {
                // Separators carry no command, so they are kept out of the list and the tests.
                if (item->isSeparator())
                    continue;
                facts.items.append(titleOf(item));
                // Once an offender is found both flags are left alone. Otherwise the next harmless
                // item would set them back to false. The title is added before this point, so the
                // list in the check's detail stays complete.
                if (facts.quitting || facts.oldName)
                    continue;
                facts.quitting = quits(item);
                facts.oldName = titleOf(item).contains(QLatin1String("Loopra"));
            }
        }
        return facts;
    });
    // The comparison is for the exact titles in this exact order, so an added, missing or moved
    // menu fails the check.
    const QStringList expectedTop{ToolKit::ToolHost::shared().appName, QStringLiteral("File"), QStringLiteral("Clip"),
                                  QStringLiteral("Window")};
    checks.check(QStringLiteral("tool: its menu bar starts with the app's own menu"), menus.top == expectedTop,
                 ToolKit::ValueText::of(menus.top));
    checks.check(QStringLiteral("tool: the Window menu can be found by its title"), menus.windowMenu);
    checks.check(QStringLiteral("tool: no menu item quits the app or names the old app"),
                 !menus.quitting && !menus.oldName, ToolKit::ValueText::of(menus.items));
    // Taken with the check above, this also means that the tile name itself must not contain
    // "Loopra", since the Window menu shows it as an item.
    checks.check(QStringLiteral("tool: the Window menu shows the tool by its tile name"),
                 menus.items.contains(LoopraTool::info().name));

    // The shell goes with the main thread's objects.
    onMain([&] {
        // The controller goes first, as it was built on the model. Both pointers are empty when
        // the function ends, so nothing is left to destroy on the worker.
        controller.reset();
        model.reset();
    });
    return std::nullopt;
}

} // namespace Loopra::SelfTest
