/*
 * Compares the tool's description of itself, its settings store, its folder and its symbols with
 * fixed expectations, then calls an instance that was not started, and last asks for the status
 * text directly. The calls on the idle instance are each followed by a look at its state, and the
 * shortcut count is read after them, so that a claim made by any of them would show.
 */
#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Views/ShelfView.h"
#include "Platform/Files/Paths.h"
#include "Platform/Symbols/SymbolTable.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/HotKeys/HotKeys.h"

namespace Holdra::SelfTest {

// What the tool says of itself, that a tool never started does nothing, and
// the status lines; the tool is never started and no shortcut is claimed.
void tool(Checks& checks)
{
    const ToolKit::ToolInfo info = HoldraTool::info();
    checks.check(QStringLiteral("tool: its id, name and place on the dashboard"),
                 info.id == u"holdra" && info.name == u"Holdra" && info.group == ToolKit::ToolGroup::desk &&
                     info.kind == ToolKit::ToolKind::background);
    // Spells out an absent text as nil, which keeps it apart from one that is present but empty,
    // shown as Optional("").
    const auto optional = [](const std::optional<QString>& text) {
        return text ? QStringLiteral("Optional(\"") + *text + QStringLiteral("\")") : QStringLiteral("nil");
    };
    // The status lines further down spell the shortcut in words, as Ctrl+Alt+Super+I; a change of
    // shortcut has to be made in both places.
    checks.expect(QStringLiteral("tool: the shortcut shown on the tile"), optional(info.shortcut),
                  optional(QStringLiteral("⌃⌥⌘I")));
    // Counted in code points, so a symbol that takes two UTF-16 units counts as one. From 1 to 60
    // are allowed.
    const qsizetype length = info.tagline.toUcs4().size();
    checks.check(QStringLiteral("tool: the tagline fits a tile"), length > 0 && length < 61,
                 [&] { return QString::number(length) + QStringLiteral(" characters"); });
    checks.check(QStringLiteral("tool: asks for no permission"), !info.permission);
    checks.check(QStringLiteral("tool: has no menu-bar item unless the user asks"), !info.menuBarByDefault);
    checks.check(QStringLiteral("tool: its name is not also a search keyword"),
                 !info.keywords.contains(info.name.toLower()));
    checks.check(QStringLiteral("tool: settings are kept in a store of its own, not the app's"),
                 HoldraTool::shelfDefaults() != ToolKit::ToolStore::standard());
    const QString folder = ShelfStore::standardFolder();
    checks.check(QStringLiteral("tool: the shelf is kept in the data folder, under Lumbet/Holdra"),
                 folder == Platform::Paths::dataHome() + QStringLiteral("/Lumbet/Holdra"), [&] { return folder; });
    // Gathers all the missing names, the tool's own symbol included, so that one run reports the
    // whole list and not just the first.
    QStringList missing;
    for (const QString& name : QStringList{info.symbol} + ShelfView::symbols())
        if (!Platform::SymbolTable::shared().contains(name))
            missing << name;
    checks.checkList(QStringLiteral("tool: every symbol it draws exists"), missing.isEmpty(), [&] { return missing; });

    HoldraTool idle;
    // Stopped twice on purpose: a second stop must be as harmless as the first.
    idle.stop();
    idle.stop();
    checks.check(QStringLiteral("tool: stop before any start does nothing"), idle.statusLine().isEmpty());
    idle.open();
    // Nothing here creates this file. With or without files to add, open must leave the tool
    // without a controller, which the next check looks at.
    idle.open({QUrl::fromLocalFile(QStringLiteral("/tmp/holdra-selftest/nothing.txt"))});
    checks.check(QStringLiteral("tool: open before any start does nothing"),
                 idle.statusLine().isEmpty() && !idle.controller());
    checks.check(QStringLiteral("tool: nothing holds up quitting, since the shelf is saved as it changes"),
                 idle.shouldQuit());
    // Asked after the idle tool has been stopped and opened, and counted under the tool's id.
    checks.expect(QStringLiteral("tool: the self-test claimed no real shortcut"),
                  ToolKit::HotKeys::shared().count(QStringLiteral("holdra")), 0);
    // The text depends just on the number of items and on whether the shortcut is taken, so no
    // controller is needed to check it.
    checks.expect(QStringLiteral("tool: status line when empty"), ShelfController::statusText(0, false),
                  QStringLiteral("Empty"));
    checks.expect(QStringLiteral("tool: status line with one thing"), ShelfController::statusText(1, false),
                  QStringLiteral("1 item"));
    checks.expect(QStringLiteral("tool: status line with several"), ShelfController::statusText(4, false),
                  QStringLiteral("4 items"));
    // With nothing on the shelf the warning replaces "Empty"; with four items, in the next check,
    // it follows the count after a dot.
    checks.expect(QStringLiteral("tool: status line when the shortcut is taken"), ShelfController::statusText(0, true),
                  QStringLiteral("Ctrl+Alt+Super+I is taken"));
    checks.expect(QStringLiteral("tool: status line when it is taken and the shelf is in use"),
                  ShelfController::statusText(4, true), QStringLiteral("4 items · Ctrl+Alt+Super+I is taken"));
}

} // namespace Holdra::SelfTest
