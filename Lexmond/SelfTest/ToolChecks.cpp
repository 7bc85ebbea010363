/*
 * Checks how the tool sits inside its host: where its settings live, what it claims before a start
 * and after a stop, which processes count as the app itself, and what its status and version lines
 * say. The checks run on live objects of the process, such as the shared hot keys, the history and
 * the system clipboard. Counts of windows and clipboard changes are therefore taken before the
 * objects under test are made, and compared afterwards. The results go into the report passed in,
 * with the check of the running application as a separate step midway.
 */
#include "Lexmond/SelfTest/Checks.h"

#include "Lexmond/Capture/ScreenAccess.h"
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Controller/StatusText.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/LexmondTool.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/HotKeys/HotKeys.h"
#include "ToolKit/Settings/FileDefaults.h"

#include "Platform/App/Bundle.h"
#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Time/ManualScheduler.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QUrl>
#include <QWidget>

namespace Lexmond {
namespace {

const QString toolId = QStringLiteral("lexmond");

// Empty for a store that isn't kept in a file. Two such stores would give equal paths, and the
// comparison of settings stores below would then fail.
QString filePathOf(const ToolKit::DefaultsStore& store)
{
    const auto* file = dynamic_cast<const ToolKit::FileDefaults*>(&store);
    return file ? file->filePath() : QString();
}

// Counts every visible top-level widget of the process, the host's own included, so the number
// means something just in comparison with an earlier one.
int visibleToolWindows()
{
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            ++count;
    return count;
}

// Nothing of the tool shows, no shortcut of it is held and it runs no controller.
bool leftNothing(const LexmondTool& tool, int windowsBefore)
{
    // Windows are compared with an earlier count but hot keys with zero, so this needs a process
    // in which the tool holds no shortcut yet.
    return visibleToolWindows() == windowsBefore && ToolKit::HotKeys::shared().count(toolId) == 0 && !tool.controller();
}

} // namespace

void Checks::tool(Report& report)
{
    const ToolKit::ToolInfo info = LexmondTool::info();
    const auto standard = ToolKit::ToolStore::standard();
    // Both the objects and their files have to differ: two store objects over one file would still
    // mix the settings.
    report.check(QStringLiteral("tool: settings are kept in the store Lexmond had as an app, not the app's own"),
                 &LexmondTool::defaults() != standard.get() &&
                     filePathOf(LexmondTool::defaults()) != filePathOf(*standard));
    report.expect(QStringLiteral("tool: the tile shows the default shortcut"), info.shortcut,
                  std::optional<QString>(QStringLiteral("⌃⌥⌘T")));
    report.check(QStringLiteral("tool: needs Screen Recording, and has no menu-bar item unless asked"),
                 info.permission == ToolKit::ToolPermission::screenRecording && info.kind == ToolKit::ToolKind::background &&
                     !info.menuBarByDefault);
    bool fits = true;
    // Presets keep their numbers in 64 bits, while 4294967295 is the largest value of 32 unsigned
    // bits. The largest modifiers in the table, 0x1900 or 6400, lie far below it. One flag gathers
    // all presets, so the report gets a single line.
    for (const HotKeyPreset& preset : HotKeyPreset::all())
        fits = fits && preset.keyCode >= 0 && preset.modifiers >= 0 && preset.modifiers <= qint64(4294967295);
    report.check(QStringLiteral("shortcut: every preset's keys fit the app's shared hot keys"), fits);

    const int windowsBefore = visibleToolWindows();
    {
        // Each of these two checks has a tool of its own, destroyed at the end of its block, so
        // neither depends on what the other did.
        LexmondTool never;
        never.stop();
        report.check(QStringLiteral("tool: stop before any start does nothing"), leftNothing(never, windowsBefore));
    }
    {
        LexmondTool never;
        never.open({QUrl::fromLocalFile(QStringLiteral("/nonexistent/picture.png"))});
        report.check(QStringLiteral("tool: open before any start does nothing"), leftNothing(never, windowsBefore));
    }
    const QString label = HotKeyPreset::all().first().label;
    report.expect(QStringLiteral("tool: status line when ready"), StatusText::make(label, false, true),
                  QStringLiteral("Ready · ") + label);
    // Both conditions hold here, a taken shortcut and a missing permission, and the permission has
    // to win. The next check has the permission and so gets the text about the shortcut.
    report.expect(QStringLiteral("tool: status line without the permission"), StatusText::make(label, true, false),
                  QStringLiteral("Needs screen capture"));
    report.expect(QStringLiteral("tool: status line when the shortcut is taken"), StatusText::make(QStringLiteral("⇧⌘2"), true, true),
                  QStringLiteral("⇧⌘2 is taken"));

    // The application this process runs as, as the desktop knows it: the host
    // names itself so when it starts; a bare test program has no such name.
    bundle(report, QGuiApplication::desktopFileName());
    const QString own = Platform::Bundle::identifier();
    const qint64 self = QCoreApplication::applicationPid();
    // The identifier given is deliberately not the app's: for this very process the process id
    // must be enough.
    report.check(QStringLiteral("capture: this process counts as the app itself"), ScreenAccess::isOwnApp(self, QStringLiteral("anything")));
    // A different process id, whether or not such a process runs, leaves the identifier as the
    // thing that has to match.
    report.check(QStringLiteral("capture: another copy of the same app counts too"), ScreenAccess::isOwnApp(self + 1, own));
    report.check(QStringLiteral("capture: the old stand-alone Lexmond is another app now, and so is everything else"),
                 !ScreenAccess::isOwnApp(self + 1, QStringLiteral("com.tavrel.lexmond")) &&
                     !ScreenAccess::isOwnApp(self + 1, QStringLiteral("org.example.Browser")));
    const QString key = ScreenAccess::askedKey();
    // A process without a bundle identifier must get a key ending in "unbundled", so that its
    // answer isn't kept under a key with no app in it.
    report.check(QStringLiteral("permission: whether the system has asked is remembered for this app, not carried over from the old one"),
                 key != u"askedForScreenAccess" && key.endsWith(own.isEmpty() ? QStringLiteral("unbundled") : own));
    report.expect(QStringLiteral("version: shown as the app's, since the tool has none of its own"),
                  MenuView::footerText(QStringLiteral("Lumbet"), QStringLiteral("0.1.0")), QStringLiteral("Works offline · Lumbet 0.1.0"));
    // Without a version the app's name and the separator go too, not just the number.
    report.expect(QStringLiteral("version: left out when the app has none"), MenuView::footerText(QStringLiteral("Lumbet"), QString()),
                  QStringLiteral("Works offline"));

    // A controller that never starts, on the program's own shortcuts, history and
    // clipboard: it must claim nothing and take nothing in after its stop.
    Platform::Clipboard& clipboard = Platform::Clipboard::system();
    // Read before the controller exists, so any copy it makes shows as a difference.
    const int changes = clipboard.changeCount();
    Platform::MemoryScreenCapture screens;
    Platform::ManualScheduler scheduler;
    Services services = Services::program();
    // The services where traces would show are the program's own; the screen and the scheduler are
    // replaced. Both replacements are declared before the controller and so outlive it.
    Services quiet{services.settings, services.history, services.clipboard, screens, services.sound, scheduler,
                   services.hotKeys, [] { return false; }, {}, false, nullptr, nullptr};
    {
        AppDelegate controller(quiet);
        // Twice, because a repeated stop must be as quiet as the first; the count is looked at
        // after both.
        controller.stop();
        controller.stop();
        report.expect(QStringLiteral("tool: stopping a controller that never started claims and leaves nothing"),
                      ToolKit::HotKeys::shared().count(toolId), 0);
        controller.deliver(QStringLiteral("late text"), 1, {}, QRectF());
        const QList<Grab>& grabs = GrabHistory::shared().grabs();
        // The shared history may already hold grabs, so it is searched for this text and not
        // expected to be empty.
        report.check(QStringLiteral("tool: after stop a late result isn't copied or kept"),
                     clipboard.changeCount() == changes &&
                         std::none_of(grabs.begin(), grabs.end(), [](const Grab& g) { return g.text == u"late text"; }));
    }
    // Asked again outside the block, when the controller's destructor has run as well.
    report.expect(QStringLiteral("tool: the self-test claimed no real shortcut (and no Esc)"), ToolKit::HotKeys::shared().count(toolId), 0);
}

void Checks::bundle(Report& report, const QString& running)
{
    if (running.isEmpty()) {
        report.skip(QStringLiteral("bundle: the tool runs inside the combined app"),
                    QStringLiteral("not run as an installed application"));
        return;
    }
    // The running name is part of the message, so a failure tells what the process was started as.
    report.check(QStringLiteral("bundle: the tool runs inside Quarn or Kesp (") + running + u')',
                 running == u"com.tavrel.lumbet" || running == u"com.tavrel.kesp");
}

} // namespace Lexmond
