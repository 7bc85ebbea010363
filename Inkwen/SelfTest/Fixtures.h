#pragma once

#include "Inkwen/Editor/PointerInput.h"
#include "Inkwen/Model/EditorTool.h"
#include "Inkwen/Model/Mark.h"
#include "Inkwen/Picture/Picture.h"

#include <QColor>
#include <QRectF>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace Inkwen {
class Editor;
class MemoryStore;
}

namespace Inkwen::SelfTest {

// A picture of one opaque colour, made from RGBA bytes, with the next
// picture id; none when it cannot be made.
std::optional<Picture> plainPicture(int width, int height, QColor colour, double unit = 1);
// The grey test picture the groups share (red 128, green 136, blue 144).
std::optional<Picture> greyPicture(int width, int height, double unit = 1);
// An editor over its own in-memory settings, with the image open (unit
// rounded and held to 1…3, opaque, named "Test") or nothing open.
std::unique_ptr<Editor> makeTestEditor(const std::optional<QImage>& image, double unit,
                                       std::shared_ptr<MemoryStore> store = {});
// A press, drags through the points and a release (Shift off, one click, reach 6).
void dragStroke(Editor& editor, const QList<QPointF>& points);
// Pointer input at a picture point: reach 6, one click unless said.
PointerInput pointerAt(QPointF point, bool shift = false, int clicks = 1);
// A press, drags a quarter, a half, three quarters and all of the way, and a release.
void stroke(Editor& editor, QPointF from, QPointF to, bool shift = false);
// A press and a release at one point.
void click(Editor& editor, QPointF point, int clicks = 1);
// Picks the tool when it is not the current one.
void chooseTool(Editor& editor, EditorTool tool);
// Chooses the tool, draws through the points, and answers the selection (0 for none).
qint64 drawnWith(Editor& editor, EditorTool tool, const QList<QPointF>& points);
// Probes of the open sheet; nothing open reads as no marks.
std::optional<Mark> markOf(const Editor& editor, qint64 id);
std::optional<Mark> topMark(const Editor& editor);
qsizetype markCount(const Editor& editor);
qsizetype undoCount(const Editor& editor);
QList<qint64> markIDs(const Editor& editor);
// The numbers the step marks show, bottom to top.
QList<int> stepNumbers(const Editor& editor);

// Each colour channel within the tolerance and alpha above 252.
bool nearColour(const std::array<std::uint8_t, 4>& pixel, int red, int green, int blue, int tolerance);
// "Optional((100.0, 81.0, 220.0, 159.0))", or "nil".
QString describeOptionalRect(const std::optional<QRectF>& rect);

// A mark with the standard style, id and order 0.
Mark plainMark(MarkKind kind, QList<QPointF> points, QString text = {}, double size = 0);

} // namespace Inkwen::SelfTest
