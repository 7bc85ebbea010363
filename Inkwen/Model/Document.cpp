/*
 * Each edit builds a changed copy of the sheet or of its mark list and checks that something
 * differs. It then replaces the sheet, first pushing the old one on the undo stack unless a
 * gesture is open. Adding, removing, arranging and cropping go through record, while update
 * records for itself so that it can merge steps by key. Undo and redo swap whole sheets between
 * the two stacks.
 */
#include "Inkwen/Model/Document.h"

#include "Inkwen/Geometry/Shapes.h"

#include <algorithm>
#include <cmath>

namespace Inkwen {

Document::Document(const Picture& picture) : m_original(picture) { m_sheet.picture = picture; }

// Pictures are compared by id alone, which spares a comparison of pixels, so a changed picture
// must carry a new id, as in crop. The revision takes no part.
bool Document::same(const Sheet& a, const Sheet& b, Compare what)
{
    if (a.marks != b.marks)
        return false;
    if (what != Compare::marks && a.picture.id != b.picture.id)
        return false;
    if (what == Compare::everything && (a.nextID != b.nextID || a.nextOrder != b.nextOrder))
        return false;
    return true;
}

void Document::record(Sheet next, Compare what)
{
    if (same(next, m_sheet, what))
        return;
    // Inside a gesture the sheet changes without a snapshot or a new revision; endGesture supplies
    // both once.
    if (gestureOpen()) {
        m_sheet = std::move(next);
        return;
    }
    pushUndo(m_sheet);
    next.revision = ++m_lastRevision;
    m_sheet = std::move(next);
    m_lastKey.reset();
}

void Document::pushUndo(const Sheet& snapshot)
{
    m_undo.append(snapshot);
    if (m_undo.size() > undoLimit)
        m_undo.remove(0, m_undo.size() - undoLimit);
    m_redo.clear();
}

void Document::beginGesture()
{
    if (!m_gestureStart)
        m_gestureStart = m_sheet;
}

void Document::endGesture()
{
    if (!m_gestureStart)
        return;
    const Sheet start = std::move(*m_gestureStart);
    // Moving out of an optional leaves it engaged, so without the reset the gesture would still
    // count as open.
    m_gestureStart.reset();
    if (same(m_sheet, start, Compare::everything))
        return;
    pushUndo(start);
    m_sheet.revision = ++m_lastRevision;
    m_lastKey.reset();
}

void Document::cancelGesture()
{
    if (!m_gestureStart)
        return;
    m_sheet = std::move(*m_gestureStart);
    m_gestureStart.reset();
}

bool Document::undo()
{
    if (!canUndo())
        return false;
    m_redo.append(m_sheet);
    m_sheet = m_undo.takeLast();
    // With the key kept, the next update under it would merge into an older step and leave the
    // redo stack uncleared.
    m_lastKey.reset();
    return true;
}

bool Document::redo()
{
    if (!canRedo())
        return false;
    // This needs no trimming: the redo stack is filled only from the undo stack, so both together
    // stay within the limit.
    m_undo.append(m_sheet);
    m_sheet = m_redo.takeLast();
    m_lastKey.reset();
    return true;
}

qint64 Document::add(const Mark& mark)
{
    Sheet next = m_sheet;
    const qint64 id = next.add(mark);
    record(std::move(next), Compare::everything);
    return id;
}

void Document::update(const Mark& mark, const std::optional<QString>& key)
{
    QList<Mark> marks = m_sheet.marks;
    const auto found = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.id == mark.id; });
    if (found == marks.end())
        return;
    *found = mark;
    if (marks == m_sheet.marks)
        return;
    if (gestureOpen()) {
        m_sheet.marks = std::move(marks);
        return;
    }
    // Three updates in a row with one key push a snapshot only for the first, so a single undo
    // takes back all three. An update without a key never merges and also ends the run.
    const bool merges = key && m_lastKey && *key == *m_lastKey && !m_undo.isEmpty();
    if (!merges)
        pushUndo(m_sheet);
    m_sheet.revision = ++m_lastRevision;
    m_sheet.marks = std::move(marks);
    m_lastKey = key;
}

void Document::remove(qint64 id)
{
    Sheet next = m_sheet;
    next.marks.removeIf([id](const Mark& m) { return m.id == id; });
    record(std::move(next), Compare::marks);
}

std::optional<qint64> Document::duplicate(qint64 id, double dx, double dy)
{
    const auto found = m_sheet.mark(id);
    if (!found)
        return std::nullopt;
    return add(found->moved(dx, dy, m_sheet.picture.pixelSize(), m_sheet.picture.unit));
}

bool Document::arrange(Arrangement arrangement, qint64 id)
{
    const auto& marks = m_sheet.marks;
    const auto at = std::find_if(marks.begin(), marks.end(), [id](const Mark& m) { return m.id == id; });
    if (at == marks.end())
        return false;
    const qsizetype i = at - marks.begin(), n = marks.size();
    qsizetype target = i;
    switch (arrangement) {
    // The clamp makes a move past either end a no-op: with three marks, index 2 forward gives
    // min(3, 2) = 2, which equals i and returns false.
    case Arrangement::forward: target = std::min(i + 1, n - 1); break;
    case Arrangement::backward: target = std::max<qsizetype>(i - 1, 0); break;
    case Arrangement::toFront: target = n - 1; break;
    case Arrangement::toBack: target = 0; break;
    }
    if (target == i)
        return false;
    Sheet next = m_sheet;
    next.marks.move(i, target);
    record(std::move(next), Compare::marks);
    return true;
}

bool Document::crop(const QRectF& rect)
{
    const Picture& picture = m_sheet.picture;
    const QSize size = picture.pixelSize();
    const QRectF r = normalisedCrop(rect, size);
    if ((r.width() == size.width() && r.height() == size.height()) || r.width() < 1 || r.height() < 1)
        return false;
    const QImage cut = picture.image.copy(r.toRect());
    if (cut.isNull() || cut.size() != r.size().toSize())
        return false;
    const auto image = Picture::normalizedImage(cut);
    if (!image)
        return false;
    const Picture cropped{Picture::nextID(), *image, std::clamp(std::round(picture.unit), 1.0, 3.0), picture.opaque};
    const QRectF inside(0, 0, cropped.image.width(), cropped.image.height());
    Sheet next = m_sheet;
    next.picture = cropped;
    next.marks.clear();
    for (const Mark& mark : m_sheet.marks) {
        const Mark shifted = mark.offset(-r.left(), -r.top());
        // The test runs in the cropped picture's coordinates: with a left edge of 100, a mark at x
        // 120 now lies at 20. Marks wholly outside are dropped.
        if (overlaps(shifted.paintBounds(picture.unit), inside))
            next.marks.append(shifted.pixelSnapped(cropped.pixelSize(), cropped.unit));
    }
    record(std::move(next), Compare::marksAndPicture);
    return true;
}

} // namespace Inkwen
