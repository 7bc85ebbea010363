/*
 * Drives one editor through a single long session and compares the style it shows with the style
 * its marks really have. The order of the steps matters: the arrow, rectangle, text and step made
 * along the way stay on the picture, and later sections start from the tool, selection and
 * remembered styles that earlier ones left behind. Marks are looked up again by id for each check,
 * so that it sees the state after the latest change. A second editor on the same settings store
 * ends the run by reading the remembered styles back.
 */
#include "Inkwen/SelfTest/StyleChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/Settings/MemoryStore.h"

namespace Inkwen::SelfTest {
void styleChecks(CheckRecorder& r)
{
    const auto picture = greyPicture(400, 300);
    if (!picture) {
        r.check(QStringLiteral("style: the test picture can be made"), false);
        return;
    }
    // Shared with the second editor at the end, which can only know the styles chosen here by
    // reading them from this store.
    const auto store = std::make_shared<MemoryStore>();
    auto made = makeTestEditor(picture->image, 2, store);
    Editor& e = *made;
    // A default-built style serves as the untouched baseline. Later comparisons with it cover the
    // whole style, so a change to one field is enough to fail them.
    const MarkStyle standard;
    e.pick(EditorTool::arrow);
    r.check(QStringLiteral("style: the arrow tool starts red and medium, and shows colour and thickness only"),
            e.styleKind() == MarkKind::arrow && e.shownStyle() == standard && MarkKinds::usesColor(MarkKind::arrow) &&
                MarkKinds::usesThickness(MarkKind::arrow) && !MarkKinds::canFill(MarkKind::arrow) &&
                !MarkKinds::usesTextSize(MarkKind::arrow));
    r.check(QStringLiteral("style: each kind shows the controls that mean something for it"),
            MarkKinds::canFill(MarkKind::rectangle) && MarkKinds::canFill(MarkKind::ellipse) &&
                MarkKinds::usesThickness(MarkKind::pen) && MarkKinds::usesThickness(MarkKind::highlighter) &&
                MarkKinds::usesTextSize(MarkKind::text) && !MarkKinds::usesThickness(MarkKind::text) &&
                MarkKinds::usesTextSize(MarkKind::step) && !MarkKinds::usesColor(MarkKind::blur) &&
                !MarkKinds::usesColor(MarkKind::pixelate));
    e.pick(EditorTool::select);
    r.check(QStringLiteral("style: with the select tool and nothing selected there is no style to show"), !e.styleKind());
    e.pick(EditorTool::arrow);
    // Nothing is selected yet, so this changes only what the arrow tool will draw with. The undo
    // stack must then hold one step after the drawing, the mark itself, and none for the restyle.
    e.restyle([](MarkStyle& s) {
        s.color = MarkColor::green;
        s.thickness = Thickness::thick;
    });
    const qint64 m = drawnWith(e, EditorTool::arrow, {{20, 20}, {65, 40}, {110, 60}, {155, 80}, {200, 100}});
    r.check(QStringLiteral("style: a style chosen for a tool is what the next mark is drawn with"),
            markOf(e, m) && markOf(e, m)->style.color == MarkColor::green && markOf(e, m)->style.thickness == Thickness::thick &&
                e.document()->undoStack().size() == 1);
    e.pick(EditorTool::line);
    r.check(QStringLiteral("style: one tool's style doesn't change another's"), e.shownStyle() == standard);
    e.pick(EditorTool::select);
    e.select(m);
    for (MarkColor c : MarkColors::all()) {
        e.setColor(c);
        r.check(QStringLiteral("style: the selected mark takes the colour ") + MarkColors::rawValue(c),
                markOf(e, m) && markOf(e, m)->style.color == c && e.shownStyle().color == c);
    }
    // Expected line widths at scale 2, matched by position with Thicknesses::all(). A new or
    // reordered thickness needs the same change here, or the index goes wrong or out of range.
    const QList<double> widths{4, 8, 14};
    for (qsizetype i = 0; i < Thicknesses::all().size(); ++i) {
        const Thickness t = Thicknesses::all()[i];
        e.setThickness(t);
        r.check(QStringLiteral("style: the selected mark takes the thickness ") + Thicknesses::rawValue(t),
                markOf(e, m) && markOf(e, m)->style.thickness == t && markOf(e, m)->lineWidth(2) == widths[i]);
    }
    // Counted before the two calls, so that however many steps the loops above recorded, exactly
    // one more is allowed. The first call turns white, the last colour of the loop, into purple;
    // the second finds purple already there and must add nothing.
    const qsizetype expected = e.document() ? e.document()->undoStack().size() + 1 : 1;
    e.setColor(MarkColor::purple);
    e.setColor(MarkColor::purple);
    r.check(QStringLiteral("style: each restyle is one step of undo, and choosing the same again is none"),
            e.document() && e.document()->undoStack().size() == expected);
    e.undo();
    r.check(QStringLiteral("style: undo gives the mark its previous colour"), markOf(e, m) && markOf(e, m)->style.color == MarkColor::white);
    e.redo();
    r.check(QStringLiteral("style: redo colours it again"), markOf(e, m) && markOf(e, m)->style.color == MarkColor::purple);
    // The colours and thicknesses above were set on a selected arrow, not on the tool. Picking the
    // tool again shows that restyling a selection also updates what its kind draws with next:
    // purple, and thick from the last round of the thickness loop.
    e.pick(EditorTool::arrow);
    r.check(QStringLiteral("style: the next mark of that kind takes the last style chosen for one"),
            e.shownStyle().color == MarkColor::purple && e.shownStyle().thickness == Thickness::thick);

    const qint64 g = drawnWith(e, EditorTool::rectangle, {{220, 20}, {260, 45}, {300, 70}, {340, 95}, {380, 120}});
    r.check(QStringLiteral("style: a rectangle starts as an outline"), markOf(e, g) && !markOf(e, g)->style.filled);
    // No select call comes between drawing and filling, so this also relies on a fresh mark being
    // open to restyling while its tool is still picked.
    e.setFilled(true);
    r.check(QStringLiteral("style: …and can be filled"),
            markOf(e, g) && markOf(e, g)->style.filled && e.styleKind() == MarkKind::rectangle);
    e.setFilled(false);
    r.check(QStringLiteral("style: …and outlined again"), markOf(e, g) && !markOf(e, g)->style.filled);

    e.pick(EditorTool::text);
    click(e, {40, 200});
    e.setEditingText(QStringLiteral("Size me"));
    e.commitText();
    const qint64 j = e.selection().value_or(0);
    // The anchor before any resizing. Each size must leave it alone, so text grows right and down
    // from its top-left corner.
    const QList<QPointF> p = markOf(e, j) ? markOf(e, j)->points : QList<QPointF>();
    // Font sizes in picture pixels at scale 2, in the order of TextSizes::all(); the last round
    // leaves the text large, at 60, which the drag below starts from.
    const QList<double> textSizes{28, 40, 60};
    for (qsizetype i = 0; i < TextSizes::all().size(); ++i) {
        const TextSize s = TextSizes::all()[i];
        e.setTextSize(s);
        r.check(QStringLiteral("style: selected text takes the size ") + TextSizes::rawValue(s) + QStringLiteral(" (") +
                    QString::number(TextSizes::fontSize(s)) + QStringLiteral(" pt), from its top-left corner"),
                markOf(e, j) && markOf(e, j)->size == textSizes[i] && e.shownTextSize() == s && markOf(e, j)->points == p);
    }
    e.setBacking(true);
    r.check(QStringLiteral("style: selected text can be put on a solid backing"), markOf(e, j) && markOf(e, j)->style.backing);
    e.setBacking(false);
    r.check(QStringLiteral("style: …and taken off it"), markOf(e, j) && !markOf(e, j)->style.backing);
    e.pick(EditorTool::select);
    e.select(j);
    if (const auto text = markOf(e, j)) {
        const QRectF box = text->bounds();
        // Pulls the bottom-right corner out by half the box's width and height. A box of 200 by 80
        // has its corner moved by 100 and 40, one and a half times the size, so 60 should grow to
        // roughly 90. The check asks only for more than 60.
        const QPointF from(box.right(), box.bottom()), to(box.right() + box.width() / 2, box.bottom() + box.height() / 2);
        dragStroke(e, {from, from + (to - from) * 0.25, from + (to - from) * 0.5, from + (to - from) * 0.75, to});
    }
    r.check(QStringLiteral("style: text dragged to a size of its own matches none of the three steps"),
            !e.shownTextSize() && markOf(e, j) && markOf(e, j)->size > 60 && markOf(e, j)->style.textSize == TextSize::large);
    // The style still says large after the drag, although the real size has left that step.
    // Choosing large must therefore compare or set the actual size; going by the style alone would
    // see no change and leave the text as dragged.
    e.setTextSize(TextSize::large);
    r.check(QStringLiteral("style: …and choosing a step puts it back on that step"),
            markOf(e, j) && markOf(e, j)->size == 60 && e.shownTextSize() == TextSize::large);

    e.pick(EditorTool::step);
    click(e, {300, 220});
    const qint64 k = e.selection().value_or(0);
    // For a step the size is compared with these radii, and its single point is the centre, which
    // has to stay where the click was.
    const QList<double> radii{22, 30, 42};
    for (qsizetype i = 0; i < TextSizes::all().size(); ++i) {
        const TextSize s = TextSizes::all()[i];
        e.setTextSize(s);
        r.check(QStringLiteral("style: a selected step number takes the size ") + TextSizes::rawValue(s) + QStringLiteral(", about its middle"),
                markOf(e, k) && markOf(e, k)->size == radii[i] && markOf(e, k)->points == QList<QPointF>{{300, 220}} &&
                    e.shownTextSize() == s);
    }
    // The line tool has not been restyled in this run, so its style must still equal the baseline
    // after a size is offered to it.
    e.pick(EditorTool::line);
    e.setTextSize(TextSize::small);
    r.check(QStringLiteral("style: a size means nothing to a line, and changes nothing"),
            !e.shownTextSize() && e.shownStyle() == standard);

    const auto small = greyPicture(100, 100);
    // Only tools are picked and styles read here, so a missing picture is passed on as empty
    // instead of ending the run. The highlighter was not restyled above and must come back with
    // its own kind's default.
    auto next = makeTestEditor(small ? std::optional<QImage>(small->image) : std::nullopt, 1, store);
    next->pick(EditorTool::arrow);
    const MarkStyle arrow = next->shownStyle();
    next->pick(EditorTool::text);
    const MarkStyle text = next->shownStyle();
    next->pick(EditorTool::highlighter);
    r.check(QStringLiteral("style: the style of each kind is remembered for the next picture"),
            arrow.color == MarkColor::purple && arrow.thickness == Thickness::thick && text.textSize == TextSize::large &&
                next->shownStyle() == MarkStyle::standard(MarkKind::highlighter));
}

} // namespace Inkwen::SelfTest
