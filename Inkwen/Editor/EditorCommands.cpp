// Commands on the selected mark: selecting, arranging, duplicating and deleting.
#include "Inkwen/Editor/Editor.h"

#include <algorithm>

namespace Inkwen {

void Editor::select(std::optional<qint64> id)
{
    commitText();
    if (id && m_document && m_document->sheet().mark(*id))
        m_selection = id;
    else
        m_selection.reset();
    notify();
}

bool Editor::canArrange(Arrangement arrangement) const
{
    if (!m_document || !m_selection)
        return false;
    const auto& marks = m_document->sheet().marks;
    const auto at = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.id == *m_selection; });
    if (at == marks.end())
        return false;
    const qsizetype i = at - marks.begin();
    if (arrangement == Arrangement::forward || arrangement == Arrangement::toFront)
        return i < marks.size() - 1;
    return i > 0;
}

bool Editor::arrange(Arrangement arrangement)
{
    if (!m_document || !m_selection)
        return false;
    const bool moved = m_document->arrange(arrangement, *m_selection);
    if (moved)
        notify();
    return moved;
}

void Editor::duplicateSelection()
{
    if (!m_selection || !m_document)
        return;
    const double offset = 14 * unit();
    if (const auto copy = m_document->duplicate(*m_selection, offset, offset)) {
        m_selection = copy;
        notify();
    }
}

bool Editor::deleteSelection()
{
    if (!m_selection || !m_document || !m_document->sheet().mark(*m_selection))
        return false;
    m_document->remove(*m_selection);
    m_selection.reset();
    notify();
    return true;
}

} // namespace Inkwen
