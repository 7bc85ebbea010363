#pragma once

#include "Inkwen/Model/MarkKind.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace Inkwen {

// The twelve tools of the editor, in the tool strip's order.
enum class EditorTool { select, arrow, line, rectangle, ellipse, highlighter, pen, text, step, blur, pixelate, crop };

inline size_t qHash(EditorTool tool, size_t seed = 0) { return ::qHash(static_cast<int>(tool), seed); }

struct EditorTools {
    static const QList<EditorTool>& all();
    static QString rawValue(EditorTool tool);
    static std::optional<EditorTool> fromRawValue(const QString& raw);
    static QString label(EditorTool tool);
    // The symbol name drawn on the tool's button.
    static QString symbol(EditorTool tool);
    static QString help(EditorTool tool);
    // One upper-case letter; pressing it picks the tool.
    static QString key(EditorTool tool);
    // The kind a drawing tool makes; none for select and crop.
    static std::optional<MarkKind> kind(EditorTool tool);
    // The tool strip's five groups.
    static const QList<QList<EditorTool>>& groups();
};

} // namespace Inkwen
