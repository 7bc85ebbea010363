/*
 * Checks the tool as a host sees it: where its settings are kept, how dropped files are routed,
 * and what its menu bar and windows do on start and stop. The steps run in order over shared
 * state. One in-memory store carries the choices of a first model to a second and is handed to the
 * delegate at the end, and one model receives first a single PDF and then two.
 */
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/Window/AppDelegate.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/SelfTest/MenuChecks.h"
#include "ToolKit/SelfTest/ValueText.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace Leafrin::SelfTest {
namespace {

const QString probeKey = QStringLiteral("selftest-probe");

// The probe goes from the tool's settings on every way out.
class ProbeGone {
public:
    // Keeps its own share of the store, so the store still exists when the destructor removes the
    // key.
    explicit ProbeGone(std::shared_ptr<ToolKit::DefaultsStore> suite) : m_suite(std::move(suite)) {}
    ~ProbeGone() { m_suite->removeObject(probeKey); }
    ProbeGone(const ProbeGone&) = delete;
    ProbeGone& operator=(const ProbeGone&) = delete;

private:
    std::shared_ptr<ToolKit::DefaultsStore> m_suite;
};

// The store is handed on as it comes: models given the same one see each other's choices, and a
// null one is passed through.
std::unique_ptr<AppModel> modelOver(const SignatureStore& signatures, std::shared_ptr<ToolKit::DefaultsStore> defaults)
{
    return std::make_unique<AppModel>(signatures, std::move(defaults), std::make_shared<ScriptedQuestions>());
}

// False when no file is open; the url is only read once there is one.
bool opened(const AppModel& model, const QUrl& url) { return model.file() && model.file()->url == url; }

} // namespace

// Goes down one level only. An item with a menu is replaced by that menu's items, an item without
// one is dropped, and a nested submenu comes back as a single item. Given a menu bar's actions, it
// lists what is in the menus, without their titles.
QList<QAction*> allMenuItems(const QList<QAction*>& items)
{
    QList<QAction*> all;
    for (QAction* item : items)
        if (item->menu())
            all += item->menu()->actions();
    return all;
}

void toolChecks(Checks& checks, const QUrl& report, const QUrl& letter, const QString& folder)
{
    const auto suite = LeafrinTool::defaults();
    // This compares the two objects' addresses; whether a value written to one shows up in the
    // other is what the probe below finds out.
    checks.check(QStringLiteral("tool: settings are kept in a store of its own"),
                 suite.get() != ToolKit::ToolStore::standard().get());
    {
        // Made before the write, so the key is removed at the closing brace, after the check has
        // looked for it.
        const ProbeGone gone(suite);
        // The value comes first and the key second.
        suite->set(QStringLiteral("x"), probeKey);
        checks.check(QStringLiteral("tool: its settings don't land in the app's shared store"),
                     !ToolKit::ToolStore::standard()->object(probeKey).isValid());
    }

    const auto memory = std::make_shared<ToolKit::MemoryDefaults>();
    const SignatureStore noSignatures(QDir(folder).filePath(QStringLiteral("no-signatures")));
    {
        // The block ends this model before the next is made, so the choice can reach the second
        // only through the store they share.
        const auto first = modelOver(noSignatures, memory);
        first->setTool(Tool::sign);
        first->setPreset(CompressPreset::screen);
    }
    const auto second = modelOver(noSignatures, memory);
    checks.check(QStringLiteral("tool: the chosen tool and preset are remembered"),
                 second->tool() == Tool::sign && second->preset() == CompressPreset::screen);

    // Not given the memory store, so the sign tool kept there can't be mistaken for this model's
    // own choice.
    const auto third = modelOver(noSignatures, nullptr);
    third->setTool(Tool::split);
    third->receive({report});
    checks.check(QStringLiteral("tool: one PDF dropped on the tile opens in the tool showing"),
                 opened(*third, report) && third->tool() == Tool::split);
    // The list must hold exactly these two, although the report was already dropped alone and is
    // open.
    third->receive({report, letter});
    checks.check(QStringLiteral("tool: several PDFs dropped on the tile go to Merge"),
                 third->tool() == Tool::merge && third->mergeItems().size() == 2);
    checks.check(QStringLiteral("tool: the open PDF is still there after switching tools"), opened(*third, report));

    {
        LeafrinTool neverStarted;
        neverStarted.stop();
        neverStarted.open();
        neverStarted.open({report});
        checks.check(QStringLiteral("tool: before it is started, stop and open do nothing"),
                     neverStarted.mainMenu() == nullptr);
    }

    // A model of its own: the user's settings and signatures stay untouched.
    AppDelegate owner(memory);
    // A model is set only when the delegate has none, and before the window and menu are asked
    // for.
    if (!owner.model())
        owner.setModel(modelOver(SignatureStore(QDir(folder).filePath(QStringLiteral("signatures"))), memory));
    checks.check(QStringLiteral("tool: starting opens no window"), owner.window() == nullptr);

    QMenuBar* menu = owner.menu();
    QStringList titles;
    for (QAction* item : menu->actions())
        titles.append(item->text());
    // The whole list is compared, so an extra, missing or moved menu fails the check too. The
    // first title is the host's name.
    checks.check(QStringLiteral("tool: its menu bar starts with the app's own menu"),
                 titles == QStringList{ToolKit::ToolHost::shared().appName, QStringLiteral("File"), QStringLiteral("Edit"),
                                       QStringLiteral("Tools"), QStringLiteral("Window")},
                 ToolKit::ValueText::of(titles));
    // Reads the title of each QMenu itself, where the check above read the text of the bar's
    // actions.
    bool windowMenu = false;
    for (QAction* item : menu->actions())
        windowMenu = windowMenu || (item->menu() && item->menu()->title() == u"Window");
    checks.check(QStringLiteral("tool: the Window menu can be found by its title"), windowMenu);

    QStringList itemTitles;
    bool clean = true;
    bool named = false;
    for (QAction* item : allMenuItems(menu->actions())) {
        if (item->isSeparator())
            continue;
        itemTitles.append(item->text());
        // Once one item fails, clean stays false and later items are no longer tested, but their
        // titles are still collected for the report.
        if (clean && (ToolKit::MenuChecks::quitsApp(*item) || item->text().contains(QStringLiteral("Leafrin"))))
            clean = false;
        named = named || item->text() == LeafrinTool::info().name;
    }
    checks.check(QStringLiteral("tool: no menu item quits the app or names the old app"), clean,
                 ToolKit::ValueText::of(itemTitles));
    checks.check(QStringLiteral("tool: the Window menu shows the tool by its tile name"), named);

    // The second close meets a delegate that is already closed.
    owner.close();
    owner.close();
    checks.check(QStringLiteral("tool: stopping twice is safe and leaves no window"), owner.window() == nullptr);
}

} // namespace Leafrin::SelfTest
