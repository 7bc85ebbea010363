/*
 * Checks the tool as a guest in a larger app: its settings store, its silence before it is
 * started, its menus and its reaction when the app becomes active. The first checks use objects of
 * their own; the later ones share one AppDelegate, its model and a folder of photos. The
 * activation checks depend on their order: before watching, while watching and after closing. At
 * each stage a new file is written, activation is played, and the model's record of existing names
 * shows whether the folder was read again.
 */
#include "Relabo/Engine/NameFold.h"
#include "Relabo/Model/AppModel.h"
#include "Relabo/RelaboTool.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"
#include "Relabo/Window/AppDelegate.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/SelfTest/MenuChecks.h"
#include "ToolKit/Settings/FileDefaults.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace Relabo::SelfTest {
namespace {

// The application comes back to the front: the platform's word, played here.
void becomeActive()
{
    // The signal is emitted directly, so slots connected directly on this thread have run when
    // this returns and the caller can test their effect at once.
    QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                              Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
}

// Hidden windows and windows with another owner do not count, so the answer holds even when the
// surrounding app has windows of its own.
bool relaboWindowShows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && ToolKit::ToolHost::owner(window) == QStringLiteral("relabo"))
            return true;
    }
    return false;
}

// Reduces rules to their kinds in order, so lists can be compared without regard to patterns or
// other settings.
QList<Rule::Kind> kindsOf(const QList<Rule>& rules)
{
    QList<Rule::Kind> result;
    for (const Rule& rule : rules)
        result.append(rule.kind);
    return result;
}

} // namespace

void toolChecks(Checks& checks, const QString& g)
{
    {
        // Two stores are one when they keep their settings in the same file.
        const auto own = std::dynamic_pointer_cast<ToolKit::FileDefaults>(RelaboTool::defaults());
        const auto shared = std::dynamic_pointer_cast<ToolKit::FileDefaults>(ToolKit::ToolStore::standard());
        // The casts give null for a store that keeps no file; the check then fails before either
        // path is read.
        checks.check(QStringLiteral("tool: settings are kept in a store of their own"),
                     own && shared && own->filePath() != shared->filePath());
    }
    {
        // No start comes before these calls, and nothing.txt is not written by this function.
        RelaboTool idle;
        idle.stop();
        idle.open({QUrl::fromLocalFile(path(g, QStringLiteral("nothing.txt")))});
        checks.check(QStringLiteral("tool: before it is started, stopping and opening do nothing"),
                     !idle.controller() && !idle.model() && !idle.mainMenu() && !relaboWindowShows());
    }

    const std::shared_ptr<ToolKit::DefaultsStore> standard = ToolKit::ToolStore::standard();
    // Taken before the models below change their rules, so that a write to the shared store would
    // show in the comparison afterwards. No stored value before and after counts as unchanged.
    const std::optional<QByteArray> before = standard->data(QStringLiteral("rules"));
    {
        auto memory = std::make_shared<ToolKit::MemoryDefaults>();
        AppModel first(memory, std::nullopt);
        TemplateRule trip;
        trip.pattern = QStringLiteral("Trip-{n}");
        first.setRules({Rule::make(trip)});
        first.setSortKey(SortKey::modified);
        first.setAscending(false);
        // Made after the setters have run and while the first model still exists, so the settings
        // must reach the store as they are set, not when a model goes away.
        const AppModel second(memory, std::nullopt);
        checks.expect(QStringLiteral("tool: rules and sorting come back from the tool's own store"),
                      QString::fromLatin1(kindsOf(second.rules()) == kindsOf(first.rules()) ? "true" : "false") + '|'
                          + SortKeys::raw(second.sortKey()) + (second.ascending() ? "|true" : "|false"),
                      QStringLiteral("true|modified|false"));
    }
    checks.check(QStringLiteral("tool: …and the app's shared settings are left alone"),
                 standard->data(QStringLiteral("rules")) == before);

    const QString photos = path(g, QStringLiteral("Photos"));
    write({{"a.jpg", "a"}, {"b.jpg", "b"}}, photos);
    auto model = std::make_unique<AppModel>(nullptr, std::nullopt);
    model->addNow({QUrl::fromLocalFile(path(photos, "a.jpg")), QUrl::fromLocalFile(path(photos, "b.jpg"))});
    AppDelegate owner(std::move(model), nullptr);
    // The move left the local pointer null, so from here the model is reached through its owner,
    // which must outlive this reference.
    AppModel& y = *owner.model();
    QMenuBar* menu = owner.menu();
    const QList<QAction*> top = menu->actions();
    {
        QStringList titles;
        for (const QAction* item : top)
            titles.append(item->text());
        checks.expect(QStringLiteral("tool: menu bar is the app's menu, File, Edit and Window"), titles,
                      QStringList{ToolKit::ToolHost::shared().appName, "File", "Edit", "Window"});
    }
    checks.check(QStringLiteral("tool: the Window menu is one the app can find by its title"),
                 !top.isEmpty() && top.last()->menu() && top.last()->menu()->title() == QLatin1String("Window"));
    {
        QList<QMenu*> own;
        // Starts at 1 to leave out the app's own menu; the File, Edit and Window menus are the
        // ones examined.
        for (qsizetype i = 1; i < top.size(); ++i)
            own.append(top[i]->menu());
        bool clean = true;
        for (const QAction* item : menuItems(own))
            clean = clean && !ToolKit::MenuChecks::quitsApp(*item) && !item->text().contains(QLatin1String("Relabo"));
        checks.check(QStringLiteral("tool: its own menus never quit the app and don't use the old app's name"), clean);
    }

    const QString folder = y.items().isEmpty() ? photos : y.items().first().directory;
    // Gives no value when the folder has no record, and otherwise whether the folded name is in
    // it. Comparing with true or false fails on no value, so a missing record cannot pass for an
    // unknown name.
    auto known = [&y, &folder](const QString& name) -> std::optional<bool> {
        const auto it = y.existing().constFind(folder);
        if (it == y.existing().constEnd())
            return std::nullopt;
        return it->contains(NameFold::fold(name));
    };
    write({{"before-start.jpg", "x"}}, photos);
    becomeActive();
    checks.check(QStringLiteral("tool: nothing is watched before it starts"), known("before-start.jpg") == false);
    owner.watchActivation();
    // Watching twice must not leave a second connection behind: one close has to end it, or
    // later.jpg would become known below.
    owner.watchActivation();
    write({{"new.jpg", "new"}}, photos);
    becomeActive();
    checks.check(QStringLiteral("tool: while running, coming back to the app rechecks the folders"),
                 known("new.jpg") == true);
    owner.close();
    write({{"later.jpg", "later"}}, photos);
    becomeActive();
    checks.check(QStringLiteral("tool: once stopped, it no longer reacts"), known("later.jpg") == false);
    owner.close();
    // The folder now holds three more files, but rechecking it may change the record of existing
    // names, not the list being renamed.
    QStringList listed;
    for (const FileItem& item : y.items())
        listed.append(item.name);
    checks.expect(QStringLiteral("tool: stopping twice does nothing more, and the list is untouched"), listed,
                  QStringList{"a.jpg", "b.jpg"});
}

} // namespace Relabo::SelfTest
