/*
 * One constant table holds the fixed facts about each tool, and the lookups read their answer from
 * its row. The raw name does double duty: it converts a tool to and from a string, and it links a
 * drawing tool to the mark kind of the same name. The grouping is a separate list written out by
 * hand, so a new tool has to be entered both there and in the table.
 */
#include "Inkwen/Model/EditorTool.h"

#include "Platform/Settings/RawTable.h"

using Platform::RawTable;

namespace Inkwen {
namespace {

struct ToolFacts {
    EditorTool value;
    const char* raw;
    const char* label;
    const char* symbol;
    const char* help;
    // The letters in this column have to stay distinct, since each one picks a single tool.
    const char* key;
};

constexpr ToolFacts kEditorTools[] = {
    {EditorTool::select, "select", "Select", "cursorarrow", "Select, move and resize marks", "V"},
    {EditorTool::arrow, "arrow", "Arrow", "arrow.up.right", "Drag to draw an arrow", "A"},
    {EditorTool::line, "line", "Line", "line.diagonal", "Drag to draw a line", "L"},
    {EditorTool::rectangle, "rectangle", "Rectangle", "rectangle", "Drag to draw a rectangle", "R"},
    {EditorTool::ellipse, "ellipse", "Ellipse", "circle", "Drag to draw an ellipse", "O"},
    {EditorTool::highlighter, "highlighter", "Highlighter", "highlighter", "Drag to highlight", "H"},
    {EditorTool::pen, "pen", "Pen", "scribble", "Draw freehand", "P"},
    {EditorTool::text, "text", "Text", "textformat", "Click to type", "T"},
    {EditorTool::step, "step", "Step number", "1.circle", "Click to number a step", "N"},
    {EditorTool::blur, "blur", "Blur", "drop", "Drag over what should be blurred", "B"},
    {EditorTool::pixelate, "pixelate", "Pixelate", "checkerboard.rectangle", "Drag over what should be pixelated", "X"},
    {EditorTool::crop, "crop", "Crop", "crop", "Drag to choose what to keep", "C"},
};
static_assert(RawTable::listsEveryCase(kEditorTools));

const ToolFacts& facts(EditorTool tool) { return RawTable::entry(kEditorTools, tool); }

} // namespace

const QList<EditorTool>& EditorTools::all()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<EditorTool> tools = RawTable::values(kEditorTools);
    return tools;
}

QString EditorTools::rawValue(EditorTool tool) { return RawTable::raw(kEditorTools, tool); }

std::optional<EditorTool> EditorTools::fromRawValue(const QString& raw) { return RawTable::from(kEditorTools, raw); }

QString EditorTools::label(EditorTool tool) { return QString::fromLatin1(facts(tool).label); }
QString EditorTools::symbol(EditorTool tool) { return QString::fromLatin1(facts(tool).symbol); }
QString EditorTools::help(EditorTool tool) { return QString::fromLatin1(facts(tool).help); }
QString EditorTools::key(EditorTool tool) { return QString::fromLatin1(facts(tool).key); }

std::optional<MarkKind> EditorTools::kind(EditorTool tool)
{
    if (tool == EditorTool::select || tool == EditorTool::crop)
        return std::nullopt;
    // The drawing tools' raw names must match those in the mark kind table: "pen" here finds
    // MarkKind::pen there. Renaming one side alone breaks the link without a build error.
    return MarkKinds::fromRawValue(rawValue(tool));
}

const QList<QList<EditorTool>>& EditorTools::groups()
{
    // Read from first to last, the groups give the same order as the table. The static_assert
    // above does not cover this list.
    static const QList<QList<EditorTool>> groups{
        {EditorTool::select},
        {EditorTool::arrow, EditorTool::line, EditorTool::rectangle, EditorTool::ellipse, EditorTool::highlighter,
         EditorTool::pen},
        {EditorTool::text, EditorTool::step},
        {EditorTool::blur, EditorTool::pixelate},
        {EditorTool::crop}};
    return groups;
}

} // namespace Inkwen
