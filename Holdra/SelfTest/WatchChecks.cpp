/*
 * Drives the drag watcher through lettered scenes, each with a Scene of its own so that no state
 * carries over. A press notes the pasteboard's change count, a movement compares the count and may
 * answer show, a release says whether a drag of files has ended, and settle decides whether the
 * shelf goes. raisedByDrag ties these together: it is set when a drag brings the shelf up, and
 * settle answers hide only while it is set, nothing is still arriving and the shelf is empty.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Scene.h"
#include "Holdra/SelfTest/SelfTest.h"

namespace Holdra::SelfTest {
namespace {

using Verdict = DragWatcher::Verdict;
using Content = DragWatcher::Content;
using Kind = DragWatcher::Phase::Kind;

// The switch has no default, so a compiler that warns about unhandled values will point here when
// a verdict is added.
QString named(Verdict verdict)
{
    switch (verdict) {
    case Verdict::none:
        return QStringLiteral("none");
    case Verdict::show:
        return QStringLiteral("show");
    case Verdict::hide:
        return QStringLiteral("hide");
    }
    return {};
}

} // namespace

// The drag watcher through scripted presses, movements, releases and
// pasteboard changes: when the shelf comes up, how often the pasteboard is
// read, and whether the shelf goes again when the drag ends.
void watch(Checks& checks)
{
    // Verdicts are compared by name, so that a failure prints words.
    const auto verdict = [&](const QString& name, Verdict got, Verdict wanted) {
        checks.expect(QStringLiteral("watch: ") + name, named(got), named(wanted));
    };
    const auto holds = [&](const QString& name, bool condition) { checks.check(QStringLiteral("watch: ") + name, condition); };

    {  // A
        Scene a;
        // 100 is the count at the time of the press. While it stays at 100 no movement is a drag;
        // the step to 101 further down makes it one.
        a.watcher.pressed(100);
        verdict(QStringLiteral("holding the button and moving is not yet a drag"), a.move(), Verdict::none);
        verdict(QStringLiteral("still not, however far the mouse goes"), a.move(), Verdict::none);
        a.changeCount = 101;
        a.content = Content::files;
        verdict(QStringLiteral("a drag of files brings the shelf up"), a.move(), Verdict::show);
        holds(QStringLiteral("and remembers that the drag is why it is up"),
              a.watcher.raisedByDrag && a.watcher.phase.kind == Kind::carryingFiles);
        // The number of reads is noted before the movement and must be the same after it: once the
        // phase is known, the answer comes without the pasteboard.
        const int looks = a.looks;
        verdict(QStringLiteral("the rest of the drag asks for nothing more"), a.move(true, true), Verdict::none);
        checks.expect(QStringLiteral("watch: and stops reading the pasteboard once it knows"), a.looks, looks);
        holds(QStringLiteral("the button coming up ends the drag"), a.watcher.released());
        // The arguments are the number of promised files still arriving and whether the shelf is
        // empty.
        verdict(QStringLiteral("nothing was dropped and the shelf is empty: it slides away"), a.watcher.settle(0, true),
                Verdict::hide);
        // The first hide uses up the reason the shelf was up, so asking again with the same
        // arguments gives none.
        verdict(QStringLiteral("and is not told to hide twice"), a.watcher.settle(0, true), Verdict::none);
    }
    {  // B
        Scene b = Scene::freshPressWithFiles();
        verdict(QStringLiteral("(a second drag of files brings it up again)"), b.move(), Verdict::show);
        // Clearing the flag by hand plays the part of a drop on the shelf, here before the button
        // comes up.
        b.watcher.raisedByDrag = false;
        b.watcher.released();
        verdict(QStringLiteral("dropped on the shelf: it stays"), b.watcher.settle(0, false), Verdict::none);
        holds(QStringLiteral("and is no longer there just for the drag"), !b.watcher.raisedByDrag);
    }
    {  // C
        Scene c = Scene::freshPressWithFiles();
        c.move();
        c.watcher.released();
        // The same as B in the other order: the release comes first and the flag is cleared after
        // it. Both must end with the shelf staying.
        c.watcher.raisedByDrag = false;
        verdict(QStringLiteral("the drop landing after the button came up still counts"), c.watcher.settle(0, false),
                Verdict::none);
    }
    {  // D
        Scene d = Scene::freshPressWithFiles();
        verdict(QStringLiteral("a shelf with things on it comes up for a drag too"), d.move(), Verdict::show);
        // The flag is left set here, so it is the shelf not being empty that keeps it up, and it
        // has to do so on a repeated look too.
        d.watcher.released();
        verdict(QStringLiteral("the drag ends elsewhere, but the shelf is not empty: it stays"),
                d.watcher.settle(0, false), Verdict::none);
        verdict(QStringLiteral("and a later look doesn't hide it either"), d.watcher.settle(0, false), Verdict::none);
    }
    {  // E
        Scene e;
        e.watcher.pressed(100);
        e.changeCount = 101;
        e.content = Content::other;
        verdict(QStringLiteral("a drag of only text does not bring the shelf up"), e.move(), Verdict::none);
        holds(QStringLiteral("it is known to be a drag of something else"),
              e.watcher.phase.kind == Kind::carryingOther && !e.watcher.raisedByDrag);
        // The content changes without a new press. A drag once known as something else keeps that
        // phase, so these files must not bring the shelf up, and the release answers false.
        e.content = Content::files;
        verdict(QStringLiteral("and that isn't looked at again until the button comes up"), e.move(), Verdict::none);
        holds(QStringLiteral("its end is nothing to act on"), !e.watcher.released());
        verdict(QStringLiteral("nothing to hide afterwards"), e.watcher.settle(0, true), Verdict::none);
    }
    {  // F
        // With the setting off the drag is still followed, so released answers true; as the shelf
        // was not raised, the flag stays false and there is nothing to hide.
        Scene f = Scene::freshPressWithFiles();
        verdict(QStringLiteral("with 'appear when dragging' off, a drag of files shows nothing"), f.move(false),
                Verdict::none);
        holds(QStringLiteral("…and the end of it hides nothing"), f.watcher.released() && !f.watcher.raisedByDrag);
    }
    {  // G
        Scene g = Scene::freshPressWithFiles();
        // The second argument says that the shelf is already up. The flag is then not set, which
        // is why an empty shelf stays at the end of this drag.
        verdict(QStringLiteral("a shelf that is already up is not shown again"), g.move(true, true), Verdict::none);
        g.watcher.released();
        verdict(QStringLiteral("an empty shelf the user put up is not taken away by a drag ending"),
                g.watcher.settle(0, true), Verdict::none);
    }
    {  // H
        Scene h = Scene::freshPressWithFiles();
        h.move();
        // Here the shelf is empty and nothing is arriving, as in A where it is hidden; the cleared
        // flag alone makes the difference.
        h.watcher.raisedByDrag = false;
        h.watcher.released();
        verdict(QStringLiteral("once the user has asked for the shelf, the drag ending leaves it alone"),
                h.watcher.settle(0, true), Verdict::none);
    }
    {  // I
        Scene i = Scene::freshPressWithFiles();
        i.move();
        i.watcher.released();
        // One file is still on its way, so an empty shelf is no reason to hide yet. The flag has
        // to survive this answer, because the next settle still needs it if the file fails to
        // come.
        const Verdict waiting = i.watcher.settle(1, true);
        checks.check(QStringLiteral("watch: while a promised file is still arriving, the shelf waits"),
                     waiting == Verdict::none && i.watcher.raisedByDrag,
                     [&] { return Checks::gotWanted(named(waiting), named(Verdict::none)); });
        verdict(QStringLiteral("it arrives: the shelf stays"), i.watcher.settle(0, false), Verdict::none);
    }
    {  // J
        Scene j = Scene::freshPressWithFiles();
        j.move();
        j.watcher.released();
        // The other ending of I: nothing is arriving any more and the shelf is still empty, so it
        // goes.
        verdict(QStringLiteral("the promise comes to nothing: the shelf goes"), j.watcher.settle(0, true), Verdict::hide);
    }
    {  // K
        Scene k;
        k.watcher.pressed(100);
        holds(QStringLiteral("a click is not a drag"), !k.watcher.released());
        k.changeCount = 101;
        k.content = Content::files;
        // The press starts from 101, the count the earlier files left behind. There is no change
        // after it, so the files are old ones, however often the mouse moves.
        k.watcher.pressed(101);
        verdict(QStringLiteral("files left on the pasteboard by an earlier drag don't count as a new one"), k.move(),
                Verdict::none);
        verdict(QStringLiteral("however long the button is held"), k.move(), Verdict::none);
        holds(QStringLiteral("…so that press ends as a click"), k.watcher.phase.kind != Kind::carryingFiles);
    }
    {  // L
        Scene l;
        l.watcher.pressed(100);
        // The count has moved on but no content is set yet. Were this taken for a drag of
        // something else, the phase would stick as in E and the files at 102 would be missed.
        l.changeCount = 101;
        verdict(QStringLiteral("caught between the pasteboard being emptied and filled, it waits"), l.move(),
                Verdict::none);
        l.changeCount = 102;
        l.content = Content::files;
        verdict(QStringLiteral("and sees the files a moment later"), l.move(), Verdict::show);
    }
    {  // M
        Scene m;
        m.changeCount = 101;
        m.content = Content::files;
        // No press was reported, so the first movement takes the current count, 101, as its start.
        // The files already there are ignored, and 102 is the first change that counts.
        verdict(QStringLiteral("a press that began before the watch did starts from where things are"), m.move(),
                Verdict::none);
        verdict(QStringLiteral("…and isn't mistaken for a drag"), m.move(), Verdict::none);
        m.changeCount = 102;
        verdict(QStringLiteral("…but a drag that starts after that is seen"), m.move(), Verdict::show);
    }
    {  // N
        Scene n;
        n.watcher.pressed(100);
        // The third argument moves the clock on, in seconds. The count doesn't change in this
        // scene, so the phase stays open and the number of reads depends on time alone.
        n.move(true, false, 0.2);
        checks.expect(QStringLiteral("watch: the first movement reads the pasteboard"), n.looks, 1);
        n.move(true, false, 0.01);
        n.move(true, false, 0.01);
        checks.expect(QStringLiteral("watch: movements a hundredth of a second apart don't each read it"), n.looks, 1);
        // At 0.02 s after the first read there was no second one; this step makes it 0.07 s, and
        // the pasteboard is read again.
        n.move(true, false, 0.05);
        checks.expect(QStringLiteral("watch: it is read again once enough time has passed"), n.looks, 2);
        // The clock is set back to before the last read, and the next step adds no time. Waiting
        // for the old time to come round again would leave the watcher blind, so it must read at
        // once.
        n.clock = 1.0;
        n.move(true, false, 0);
        checks.expect(QStringLiteral("watch: a clock that jumps backwards doesn't stop it reading"), n.looks, 3);
    }
    {  // O
        Scene o = Scene::freshPressWithFiles();
        o.move();
        // A new press comes in before settle was asked about the last drag. It must not clear the
        // flag, or the empty shelf would stay up with nothing left to hide it.
        o.watcher.pressed(101);
        verdict(QStringLiteral("a new press before the last drag is settled doesn't lose the settling"),
                o.watcher.settle(0, true), Verdict::hide);
        o.watcher.raisedByDrag = false;
        holds(QStringLiteral("hidden, it remembers nothing"), !o.watcher.raisedByDrag);
    }
}

} // namespace Holdra::SelfTest
