/*
 * Checks the panel's rules for picking items and for keys, and then the settings and their header
 * line, all on plain values. The selection checks are one long story told on a single
 * ShelfSelection, where each call starts from what the one before left, so a step can't be moved
 * or taken out without changing what follows. The key checks only ask ShelfKey::from and keep no
 * state. The settings checks give each case a MemoryStore of its own, except where a second Prefs
 * reads back what the first one wrote.
 */
#include "Holdra/Panel/ShelfSelection.h"
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Views/SettingsView.h"

namespace Holdra::SelfTest {
namespace {

// Makes a key readable in a failed check, such as "Optional(step(-1))", or "nil" for a key that is
// passed on. The amount is written for a step alone.
QString keyText(const std::optional<ShelfKey>& key)
{
    if (!key)
        return QStringLiteral("nil");
    // The kind's number is the index here, so the names must stand in the order of the enum, and a
    // new kind needs a name too.
    static const char* const names[] = {"step", "preview", "remove", "selectAll", "hide"};
    QString text = QString::fromLatin1(names[int(key->kind)]);
    if (key->kind == ShelfKey::Kind::step)
        text += u'(' + QString::number(key->amount) + u')';
    return QStringLiteral("Optional(") + text + u')';
}

// Ids are compared as upper-case text without braces, so a failed check can print them.
QStringList idTexts(const QList<QUuid>& ids)
{
    QStringList texts;
    for (const QUuid& id : ids)
        texts << id.toString(QUuid::WithoutBraces).toUpper();
    return texts;
}

// A set has no order of its own, so the ids are taken in shelf order to make two picks comparable.
// An id that isn't in the order given is left out.
QStringList idTexts(const QSet<QUuid>& ids, const QList<QUuid>& order)
{
    QList<QUuid> sorted;
    for (const QUuid& id : order)
        if (ids.contains(id))
            sorted << id;
    return idTexts(sorted);
}

} // namespace

// How clicks, Ctrl and Shift, a press that may become a drag, items leaving
// and the arrow keys pick items; on plain values, no window.
void select(Checks& checks)
{
    // Six random ids; the numbers in the checks below are positions in this list, from 0 to 5.
    QList<QUuid> order;
    for (int i = 0; i < 6; ++i)
        order << QUuid::createUuid();
    // Returns what is picked and what was wanted as a pair of texts, both in shelf order as long
    // as the wanted positions are given in rising order.
    const auto picked = [&](const ShelfSelection& s, std::initializer_list<int> wanted) {
        QList<QUuid> ids;
        for (int i : wanted)
            ids << order[i];
        return std::make_pair(idTexts(s.ids, order), idTexts(ids));
    };
    const auto expectPicked = [&](const QString& name, const ShelfSelection& s, std::initializer_list<int> wanted) {
        const auto [got, want] = picked(s, wanted);
        checks.expect(name, got, want);
    };
    const auto dragList = [&](std::initializer_list<int> wanted) {
        QList<QUuid> ids;
        for (int i : wanted)
            ids << order[i];
        return idTexts(ids);
    };
    ShelfSelection s;
    checks.check(QStringLiteral("select: nothing is picked to begin with"), s.ids.isEmpty() && !s.anchor);
    // The two flags are Ctrl and then Shift, here and in every press below.
    s.press(order[1], order, false, false);
    expectPicked(QStringLiteral("select: a click picks one"), s, {1});
    s.press(order[3], order, false, false);
    expectPicked(QStringLiteral("select: a click on another picks that one instead"), s, {3});
    s.press(order[5], order, true, false);
    expectPicked(QStringLiteral("select: Ctrl+click adds one"), s, {3, 5});
    s.press(order[3], order, true, false);
    expectPicked(QStringLiteral("select: Ctrl+click on a picked one drops it"), s, {5});
    // Only 5 is left picked, so the run goes from 5 back to 2.
    s.press(order[2], order, false, true);
    expectPicked(QStringLiteral("select: Shift+click picks the run between"), s, {2, 3, 4, 5});
    // Still measured from 5, which gives 4 and 5. Had the last click become the new starting
    // point, the run would have been 2 to 4.
    s.press(order[4], order, false, true);
    expectPicked(QStringLiteral("select: a second Shift+click measures from the same place"), s, {4, 5});
    s.selectAll(order);
    expectPicked(QStringLiteral("select: Ctrl+A picks everything"), s, {0, 1, 2, 3, 4, 5});
    // The press alone can't tell a click from the start of a drag, so the pick is left as it is
    // until release says which it was.
    s.press(order[2], order, false, false);
    expectPicked(QStringLiteral("select: pressing on one of several picked keeps them all, ready to drag"), s,
                 {0, 1, 2, 3, 4, 5});
    checks.expect(QStringLiteral("select: dragging from it takes them all, in shelf order"),
                  idTexts(s.dragIDs(order[2], order)), dragList({0, 1, 2, 3, 4, 5}));
    // True means the press became a drag, so the pick is not narrowed; the release(false) below
    // ends a plain click and leaves only item 2.
    s.release(true);
    expectPicked(QStringLiteral("select: after the drag they are still picked"), s, {0, 1, 2, 3, 4, 5});
    s.press(order[2], order, false, false);
    s.release(false);
    // From here only item 2 is picked, so item 0 in the next check is one outside the pick.
    expectPicked(QStringLiteral("select: a plain click on one of several picks just that one"), s, {2});
    checks.expect(QStringLiteral("select: dragging something that isn't picked takes only that"),
                  idTexts(s.dragIDs(order[0], order)), dragList({0}));
    // With no item to start from, the pick is not consulted: item 2 alone is picked, yet all four
    // of the list come back.
    const QList<QUuid> four{order[1], order[2], order[3], order[4]};
    checks.expect(QStringLiteral("select: the 'Drag all' handle takes everything that can go"),
                  idTexts(s.dragIDs(std::nullopt, four)), dragList({1, 2, 3, 4}));
    s.selectAll(order);
    // The second argument of dragIDs lists what can be dragged at all. All six are picked, but
    // only 1 and 4 are in it, so only those go.
    const QList<QUuid> present{order[1], order[4]};
    checks.expect(QStringLiteral("select: a missing file is never part of a drag"), idTexts(s.dragIDs(order[1], present)),
                  dragList({1, 4}));
    // Item 0 is picked but not in the list, so the answer is empty rather than the others that
    // could go.
    checks.expect(QStringLiteral("select: and can't start one"), idTexts(s.dragIDs(order[0], present)), QStringList());
    // Takes the ids still on the shelf, not the ones that left: of the six picked, 0 and 1 remain.
    s.prune({order[0], order[1]});
    expectPicked(QStringLiteral("select: things taken off the shelf are no longer picked"), s, {0, 1});
    s.clear();
    checks.check(QStringLiteral("select: clear lets go of everything"), s.ids.isEmpty() && !s.anchor);
    s.step(1, order);
    expectPicked(QStringLiteral("select: ↓ with nothing picked picks the first"), s, {0});
    s.step(1, order);
    expectPicked(QStringLiteral("select: ↓ again picks the next"), s, {1});
    // From item 1 the first step reaches 0 and the second has nowhere to go; it doesn't wrap round
    // to 5.
    s.step(-1, order);
    s.step(-1, order);
    expectPicked(QStringLiteral("select: ↑ stops at the top"), s, {0});
    s.clear();
    s.step(-1, order);
    expectPicked(QStringLiteral("select: ↑ with nothing picked picks the last"), s, {5});
    s.step(1, order);
    expectPicked(QStringLiteral("select: ↓ stops at the bottom"), s, {5});
    // An empty order leaves the pick untouched, so item 5 from the step before is still there.
    s.step(1, {});
    expectPicked(QStringLiteral("select: arrows on an empty shelf do nothing"), s, {5});
    // A new selection has no anchor for Shift to measure from, so the press acts like a plain
    // click.
    ShelfSelection fresh;
    fresh.press(order[0], order, false, true);
    expectPicked(QStringLiteral("select: Shift+click with nothing picked picks one"), fresh, {0});
}

// Which keys act on the shelf, by the edge it sits at; the rest are passed on.
void keys(Checks& checks)
{
    // The last flag is true for a shelf down the left or right side and false for one along the
    // bottom.
    const auto key = [](int code, bool ctrl, bool side) { return ShelfKey::from(code, ctrl, side); };
    // Tries the key on a side shelf only. The amount 0 is a filler, since keyText leaves it out
    // for the kinds checked here.
    const auto expectKey = [&](const QString& name, int code, bool ctrl, ShelfKey::Kind kind) {
        const std::optional<ShelfKey> wanted = ShelfKey{kind, 0};
        checks.expect(name, keyText(key(code, ctrl, true)), keyText(wanted));
    };
    expectKey(QStringLiteral("keys: Space previews"), 49, false, ShelfKey::Kind::preview);
    expectKey(QStringLiteral("keys: Backspace removes from the shelf"), 51, false, ShelfKey::Kind::remove);
    expectKey(QStringLiteral("keys: so does Delete"), 117, false, ShelfKey::Kind::remove);
    expectKey(QStringLiteral("keys: Escape hides the shelf"), 53, false, ShelfKey::Kind::hide);
    // A has the code 0, so zero is a real key and can't be used to mean none.
    expectKey(QStringLiteral("keys: Ctrl+A picks everything"), 0, true, ShelfKey::Kind::selectAll);
    // Ctrl has to match both ways: A acts only with it and Space only without it. Both are tried
    // for a side shelf and a bottom one.
    checks.check(QStringLiteral("keys: A alone, and Ctrl+Space, are left for whoever wants them"),
                 !key(0, false, true) && !key(49, true, true) && !key(0, false, false) && !key(49, true, false));
    // An empty optional never equals a ShelfKey, so a key wrongly passed on fails the check
    // without being dereferenced.
    checks.check(QStringLiteral("keys: ↑ and ↓ walk a shelf down the side, and ← → do nothing there"),
                 key(126, false, true) == ShelfKey{ShelfKey::Kind::step, -1} &&
                     key(125, false, true) == ShelfKey{ShelfKey::Kind::step, 1} && !key(123, false, true) &&
                     !key(124, false, true));
    checks.check(QStringLiteral("keys: ← and → walk a shelf along the bottom, and ↑ ↓ do nothing there"),
                 key(123, false, false) == ShelfKey{ShelfKey::Kind::step, -1} &&
                     key(124, false, false) == ShelfKey{ShelfKey::Kind::step, 1} && !key(126, false, false) &&
                     !key(125, false, false));
    checks.check(QStringLiteral("keys: any other key is passed on"), !key(36, false, true) && !key(36, false, false));
}

// The shelf's settings on stores of their own: defaults, memory, rubbish,
// the choices offered and the header line.
void settings(Checks& checks)
{
    MemoryStore empty;
    Prefs fresh(empty);
    checks.check(QStringLiteral("settings: out of the box the shelf is on the right, compact"),
                 fresh.edge() == Edge::right && fresh.size() == ShelfSize::compact);
    checks.check(QStringLiteral("settings: out of the box it appears for drags and keeps what is dragged out"),
                 fresh.appearOnDrag() && !fresh.removeAfterDrag());
    MemoryStore second;
    {
        // This Prefs is gone before the next one is made on the same store, so the values read
        // back can only come from the store. Each is set to the opposite of its default or to
        // another choice, so one that was not saved would show.
        Prefs changing(second);
        changing.setEdge(Edge::bottom);
        changing.setSize(ShelfSize::roomy);
        changing.setAppearOnDrag(false);
        changing.setRemoveAfterDrag(true);
    }
    Prefs again(second);
    checks.check(QStringLiteral("settings: every change is remembered"),
                 again.edge() == Edge::bottom && again.size() == ShelfSize::roomy && !again.appearOnDrag() &&
                     again.removeAfterDrag());
    MemoryStore rubbish;
    // Each value is wrong in its own way: a word that is no edge, a number for a size, a text and
    // a list where a yes or no belongs.
    rubbish.values = {{QStringLiteral("edge"), QStringLiteral("top")},
                      {QStringLiteral("size"), 7},
                      {QStringLiteral("appearOnDrag"), QStringLiteral("yes")},
                      {QStringLiteral("removeAfterDrag"), QStringList{QStringLiteral("a")}}};
    Prefs fallen(rubbish);
    checks.check(QStringLiteral("settings: stored rubbish falls back to the defaults"),
                 fallen.edge() == Edge::right && fallen.size() == ShelfSize::compact && fallen.appearOnDrag() &&
                     !fallen.removeAfterDrag());
    // Compared as lists, so the order in which the choices are offered is checked along with their
    // titles.
    QStringList edges, sizes;
    for (const Edge edge : Edges::all())
        edges << Edges::title(edge);
    for (const ShelfSize size : ShelfSizes::all())
        sizes << ShelfSizes::title(size);
    checks.expect(QStringLiteral("settings: the edges offered"), edges,
                  QStringList{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Bottom")});
    checks.expect(QStringLiteral("settings: the sizes offered"), sizes,
                  QStringList{QStringLiteral("Compact"), QStringLiteral("Roomy")});
    checks.check(QStringLiteral("settings: left and right are lists, bottom is a row"),
                 Edges::isSide(Edge::left) && Edges::isSide(Edge::right) && !Edges::isSide(Edge::bottom));
    // Filled in by hand and never put in a store; shelfSummary is given the list directly.
    ShelfItem sample;
    sample.id = QUuid::createUuid();
    sample.name = QStringLiteral("a");
    sample.path = QStringLiteral("/tmp/a");
    checks.expect(QStringLiteral("settings: the header says when the shelf is empty"), SettingsView::shelfSummary({}),
                  QStringLiteral("Nothing on the shelf"));
    checks.expect(QStringLiteral("settings: …or holds one thing"), SettingsView::shelfSummary({sample}),
                  QStringLiteral("1 item on the shelf"));
    // Copies with new ids, so they count as separate items. Only the second is marked missing, and
    // the total of 3 still includes it.
    ShelfItem two = sample, three = sample;
    two.id = QUuid::createUuid();
    two.missing = true;
    three.id = QUuid::createUuid();
    checks.expect(QStringLiteral("settings: …or several, some missing"), SettingsView::shelfSummary({sample, two, three}),
                  QStringLiteral("3 items on the shelf · 1 missing"));
}

} // namespace Holdra::SelfTest
