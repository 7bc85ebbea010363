/*
 * Checks first the fixed facts about the tool, its description, symbol names and lists of tools
 * and colours, and then how it starts and stops. The second half builds controllers directly, each
 * with an editor on in-memory settings and with callbacks in place of the shortcut registration.
 * Counters in those callbacks show how often the shortcut was claimed and given back, while the
 * status line shows what the controller makes of its editor's state.
 */
#include "Inkwen/SelfTest/ToolChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Inkwen/Window/Controller.h"
#include "Platform/Symbols/SymbolTable.h"
#include "ToolKit/Host/ToolStore.h"

#include <QApplication>
#include <QSet>
#include <algorithm>

namespace Inkwen::SelfTest {
namespace {

// The editor starts without a picture and keeps its settings in memory, so each call gives an
// independent editor with nothing remembered.
std::unique_ptr<Editor> testEditor()
{
    return std::make_unique<Editor>(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
}

// Counts every visible top-level widget of the application, including those that were showing
// before the checks. The number is useful only as a comparison of before and after.
int visibleWindows()
{
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible();
    return count;
}

// Needs at least one point, since the first and last are read without a test. Five points become
// one press, four drags and one release, with the last point sent both as a drag and as the
// release.
void drawLine(Editor& editor, EditorTool tool, QList<QPointF> points)
{
    if (editor.tool() != tool)
        editor.pick(tool);
    const auto at = [](QPointF p) { return PointerInput{p, false, 1, 6}; };
    editor.press(at(points.first()));
    for (qsizetype i = 1; i < points.size(); ++i)
        editor.drag(at(points[i]));
    editor.release(at(points.last()));
}

} // namespace

void toolChecks(CheckRecorder& r)
{
    const auto info = InkwenTool::info();
    r.check(QStringLiteral("tool: id, name, group, kind, shortcut and no permission are as the dashboard expects"),
            info.id == u"inkwen" && info.name == u"Inkwen" && info.group == ToolKit::ToolGroup::show &&
                info.kind == ToolKit::ToolKind::window && info.shortcut == QStringLiteral("⌃⌥⌘E") && !info.permission);
    // Counted in UTF-16 units, as QString does, so a character outside the basic plane counts as
    // two.
    const qsizetype tagline = info.tagline.size();
    r.check(QStringLiteral("tool: the tagline fits a tile"), tagline > 0 && tagline <= 60,
            [tagline] { return QStringLiteral("%1 characters").arg(tagline); });

    QStringList symbols{info.symbol};
    for (EditorTool tool : EditorTools::all())
        symbols.append(EditorTools::symbol(tool));
    // These names are listed by hand, unlike the tools' own above. A symbol newly drawn elsewhere
    // is covered only once it is added here.
    symbols += {QStringLiteral("folder"), QStringLiteral("keyboard"), QStringLiteral("cursorarrow.click"),
                QStringLiteral("eye.slash"), QStringLiteral("crop"), QStringLiteral("square.3.layers.3d.top.filled"),
                QStringLiteral("square.3.layers.3d.bottom.filled"), QStringLiteral("plus.square.on.square"),
                QStringLiteral("trash"), QStringLiteral("hand.draw"), QStringLiteral("doc.on.doc"),
                QStringLiteral("square.and.arrow.down"), QStringLiteral("arrow.uturn.backward"),
                QStringLiteral("arrow.uturn.forward"), QStringLiteral("minus"), QStringLiteral("plus"),
                QStringLiteral("photo.badge.plus")};
    // Gathers all the missing names before checking, so that one failure reports the complete
    // list.
    QStringList missing;
    for (const QString& name : symbols)
        if (!Platform::SymbolTable::shared().contains(name))
            missing.append(name);
    r.check(QStringLiteral("tool: every symbol it draws exists"), missing.isEmpty(), [missing] { return missing.join(u", "); });

    // Kinds of mark and tools are tied together by equal raw values. Each kind must parse as a
    // tool, while select and crop must not parse as kinds, because they leave no mark.
    bool everyKind = true;
    for (MarkKind kind : MarkKinds::all())
        everyKind = everyKind && EditorTools::fromRawValue(MarkKinds::rawValue(kind)).has_value();
    r.check(QStringLiteral("tool: there is a tool for every kind of mark, plus select and crop"),
            everyKind && !MarkKinds::fromRawValue(QStringLiteral("select")) && !MarkKinds::fromRawValue(QStringLiteral("crop")));

    QStringList grouped, all;
    for (const auto& group : EditorTools::groups())
        for (EditorTool tool : group)
            grouped.append(EditorTools::rawValue(tool));
    QSet<QString> letters;
    for (EditorTool tool : EditorTools::all()) {
        all.append(EditorTools::rawValue(tool));
        letters.insert(EditorTools::key(tool));
    }
    // Sorting removes the toolbar's own order, so the lists are equal only if each tool occurs
    // exactly once: a tool left out or put in two groups makes them differ. Two tools sharing a
    // letter would leave 11 in the set. A new tool means raising both twelves.
    std::sort(grouped.begin(), grouped.end());
    std::sort(all.begin(), all.end());
    r.check(QStringLiteral("tool: every tool is in the toolbar once, each with a letter of its own"),
            grouped == all && all.size() == 12 && letters.size() == 12);

    QStringList colours;
    for (MarkColor c : MarkColors::all())
        colours.append(MarkColors::rawValue(c));
    // The lists are compared in order, so moving a colour fails this as well as adding one.
    r.check(QStringLiteral("tool: there are eight marking colours, three thicknesses and three text sizes"),
            colours == QStringList{QStringLiteral("red"), QStringLiteral("orange"), QStringLiteral("yellow"),
                                   QStringLiteral("green"), QStringLiteral("blue"), QStringLiteral("purple"),
                                   QStringLiteral("black"), QStringLiteral("white")} &&
                Thicknesses::all().size() == 3 && TextSizes::all().size() == 3);
    r.check(QStringLiteral("tool: settings are kept in a store of its own"),
            InkwenTool::defaults() && InkwenTool::defaults() != ToolKit::ToolStore::standard());

    {
        // The scope destroys the tool before the controller checks begin. The path need not exist,
        // because an open before the start must not get as far as using it.
        const int before = visibleWindows();
        InkwenTool tool;
        tool.stop();
        tool.open();
        tool.open({QUrl::fromLocalFile(QStringLiteral("/nonexistent.png"))});
        r.check(QStringLiteral("tool: before it is started, stop and open do nothing"),
                !tool.controller() && tool.statusLine().isEmpty() && visibleWindows() == before);
    }

    // Declared before the controller, as is the editor, because the controller's callbacks and
    // pointer refer to them. Locals are destroyed in reverse order, so they outlive it.
    int registered = 0, unregistered = 0;
    auto editor = testEditor();
    Controller controller(
        editor.get(),
        [&registered](std::function<void()>) {
            ++registered;
            return true;
        },
        [&unregistered] { ++unregistered; });
    controller.tidiesDragFolder = false;
    // A stop that gave the shortcut back here would release something that was not claimed, so
    // both counters must stay at 0.
    controller.stop();
    r.check(QStringLiteral("controller: stopping before starting is harmless"), registered == 0 && unregistered == 0);
    controller.start();
    controller.start();
    r.check(QStringLiteral("controller: starting registers the shortcut once and opens no window"),
            registered == 1 && !controller.window() && !editor->shortcutTaken() && controller.statusLine().isEmpty());

    // If the picture can't be made nothing is loaded, and the status check that follows fails and
    // reports the text it found.
    if (const auto dashboard = greyPicture(200, 100))
        editor->load(LoadedPicture{*dashboard, PictureSource{QStringLiteral("Dashboard"), std::nullopt}});
    r.check(QStringLiteral("controller: the tile names the open picture"),
            controller.statusLine() == QStringLiteral("Dashboard · no marks yet"), [&] { return controller.statusLine(); });
    drawLine(*editor, EditorTool::arrow, {{20, 20}, {45, 30}, {70, 40}, {95, 50}, {120, 60}});
    drawLine(*editor, EditorTool::line, {{20, 80}, {45, 80}, {70, 80}, {95, 80}, {120, 80}});
    r.check(QStringLiteral("controller: …and counts its marks"), controller.statusLine() == QStringLiteral("Dashboard · 2 marks"),
            [&] { return controller.statusLine(); });
    controller.stop();
    // The first stop has already released the shortcut, so the second must leave the counter at 1.
    controller.stop();
    r.check(QStringLiteral("controller: stopping gives the shortcut back once, however often it is called"),
            unregistered == 1 && !controller.window());

    auto second = testEditor();
    // Refusing the registration is the whole difference from the first controller. The refusal has
    // to arrive in two places: the editor's flag and the controller's status line.
    Controller taken(second.get(), [](std::function<void()>) { return false; }, [] {});
    taken.tidiesDragFolder = false;
    taken.start();
    r.check(QStringLiteral("controller: a shortcut that is taken is said on the tile and in the window"),
            second->shortcutTaken() && taken.statusLine() == Controller::shortcutText() + QStringLiteral(" is taken by another app"),
            [&] { return taken.statusLine(); });
    taken.stop();
}

} // namespace Inkwen::SelfTest
