/*
 * Places marks on the sample by replaying pointer gestures on an editor. Each gesture is followed
 * by reading the editor's selection, which is how the new mark's id is learnt, so nothing may
 * change the selection in between. Positions are given in the sample page's layout points and
 * doubled to pixels, and they match what the screenshot draws there.
 */
#include "Inkwen/Samples/SampleMarks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Editor/PointerInput.h"

#include <cmath>

namespace Inkwen {

namespace {

PointerInput at(const QPointF& pixel) { return PointerInput{pixel, false, 1, 6}; }

// A layout point of the 2× page as a picture pixel.
QPointF pixel(double x, double y) { return {2 * x, 2 * y}; }

void keep(EditorTool tool, Editor& editor, SampleMarks::Ids& ids)
{
    const auto kind = EditorTools::kind(tool);
    if (!kind)
        return;
    // With nothing selected, an older id for the kind is dropped, so the table does not keep an
    // outdated mark.
    if (const auto selected = editor.selection())
        ids.insert(*kind, *selected);
    else
        ids.remove(*kind);
}

} // namespace

void SampleMarks::draw(EditorTool tool, const QList<QPointF>& points, Editor& editor, Ids& ids)
{
    if (points.isEmpty() || !EditorTools::kind(tool))
        return;
    editor.pick(tool);
    editor.press(at(points.first()));
    // The first point is the press. A list of one point therefore gives a press and a release with
    // no drag.
    for (qsizetype i = 1; i < points.size(); ++i)
        editor.drag(at(points[i]));
    editor.release(at(points.last()));
    keep(tool, editor, ids);
}

QList<QPointF> SampleMarks::tick()
{
    QList<QPointF> points;
    for (int i = 0; i <= 20; ++i) {
        const double t = i * 0.05;
        // Y grows downwards: the stroke sinks from 188 to 202 in its first 35%, then climbs to
        // 176. Both formulas give 202 at the turn, so there is no jump.
        const double base = t < 0.35 ? 188 + 14 * t / 0.35 : 202 - 26 * (t - 0.35) / 0.65;
        // The sine adds a wobble of up to 2 points.
        points.append(pixel(470 + 34 * t, base + 2 * std::sin(9 * t)));
    }
    return points;
}

SampleMarks::Ids SampleMarks::place(Editor& editor)
{
    Ids ids;
    draw(EditorTool::blur, {pixel(312, 146), pixel(550, 174)}, editor, ids);
    draw(EditorTool::pixelate, {pixel(224, 298), pixel(508, 330)}, editor, ids);
    draw(EditorTool::rectangle, {pixel(201, 385), pixel(343, 433)}, editor, ids);
    draw(EditorTool::arrow, {pixel(470, 409), pixel(352, 409)}, editor, ids);
    draw(EditorTool::line, {pixel(208, 50), pixel(300, 50)}, editor, ids);
    draw(EditorTool::highlighter, {pixel(205, 459), pixel(330, 459)}, editor, ids);
    draw(EditorTool::ellipse, {pixel(716, 437), pixel(784, 481)}, editor, ids);
    draw(EditorTool::pen, tick(), editor, ids);

    editor.pick(EditorTool::text);
    editor.press(at(pixel(482, 409)));
    editor.setEditingText(QStringLiteral("Then press Save"));
    editor.commitText();
    keep(EditorTool::text, editor, ids);

    editor.pick(EditorTool::step);
    for (const double y : {110.0, 260.0, 409.0}) {
        editor.press(at(pixel(196, y)));
        editor.release(at(pixel(196, y)));
    }
    // Recorded once after the loop, so the id kept is that of the third step.
    keep(EditorTool::step, editor, ids);

    editor.commitText();
    editor.select(std::nullopt);
    return ids;
}

} // namespace Inkwen
