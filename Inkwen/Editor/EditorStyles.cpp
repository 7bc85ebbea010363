// Style controls: which style is shown, restyling, and text sizes.
#include "Inkwen/Editor/Editor.h"

#include <cmath>

namespace Inkwen {

std::optional<MarkKind> Editor::styleKind() const
{
    if (m_editing)
        return MarkKind::text;
    if (const auto mark = selectedMark())
        return mark->kind;
    return EditorTools::kind(m_tool);
}

MarkStyle Editor::shownStyle() const
{
    if (m_editing)
        return m_editing->style;
    if (const auto mark = selectedMark())
        return mark->style;
    if (const auto kind = EditorTools::kind(m_tool))
        return style(*kind);
    return MarkStyle{};
}

void Editor::restyle(const std::function<void(MarkStyle&)>& change)
{
    const auto kind = styleKind();
    if (!kind)
        return;
    const MarkStyle shown = shownStyle();
    MarkStyle next = shown;
    change(next);
    if (next == shown)
        return;
    if (m_editing) {
        m_editing->style = next;
    } else if (auto mark = selectedMark()) {
        mark->style = next;
        m_document->update(*mark);
    }
    m_styles.insert(*kind, next);
    m_settings->setStyles(m_styles);
    notify();
}

void Editor::setColor(MarkColor color)
{
    restyle([color](MarkStyle& s) { s.color = color; });
}

void Editor::setThickness(Thickness thickness)
{
    restyle([thickness](MarkStyle& s) { s.thickness = thickness; });
}

void Editor::setFilled(bool filled)
{
    restyle([filled](MarkStyle& s) { s.filled = filled; });
}

void Editor::setBacking(bool backing)
{
    restyle([backing](MarkStyle& s) { s.backing = backing; });
}

void Editor::setStyle(const MarkStyle& style)
{
    restyle([style](MarkStyle& s) { s = style; });
}

std::optional<TextSize> Editor::shownTextSize() const
{
    const auto kind = styleKind();
    if (!kind || (*kind != MarkKind::text && *kind != MarkKind::step))
        return std::nullopt;
    std::optional<double> size;
    if (m_editing)
        size = m_editing->fontSize;
    else if (const auto mark = selectedMark())
        size = mark->size;
    if (!size)
        return shownStyle().textSize;
    for (TextSize candidate : TextSizes::all()) {
        const double points =
            *kind == MarkKind::step ? TextSizes::stepRadius(candidate) : TextSizes::fontSize(candidate);
        if (std::abs(points * unit() - *size) < 0.01)
            return candidate;
    }
    return std::nullopt;
}

void Editor::setTextSize(TextSize size)
{
    const auto kind = styleKind();
    if (!kind || (*kind != MarkKind::text && *kind != MarkKind::step))
        return;
    if (m_editing) {
        m_editing->style.textSize = size;
        m_editing->fontSize = TextSizes::fontSize(size) * unit();
    } else if (auto mark = selectedMark()) {
        mark->style.textSize = size;
        mark->size = (mark->kind == MarkKind::step ? TextSizes::stepRadius(size) : TextSizes::fontSize(size)) * unit();
        m_document->update(*mark);
    }
    MarkStyle remembered = style(*kind);
    remembered.textSize = size;
    m_styles.insert(*kind, remembered);
    m_settings->setStyles(m_styles);
    notify();
}

} // namespace Inkwen
