#pragma once

#include "Inkwen/Model/Arrangement.h"
#include "Inkwen/Model/Sheet.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

namespace Inkwen {

// The editing state of one opened picture: the current sheet, whole-sheet
// snapshots to undo and redo, the picture as opened, and the bookkeeping that
// makes a pointer gesture one step and merges runs of nudges. Every recorded
// change hands out a revision never used before.
class Document {
public:
    static constexpr int undoLimit = 200;

    explicit Document(const Picture& picture);

    const Sheet& sheet() const { return m_sheet; }
    const QList<Sheet>& undoStack() const { return m_undo; }
    const QList<Sheet>& redoStack() const { return m_redo; }
    const Picture& original() const { return m_original; }
    bool gestureOpen() const { return m_gestureStart.has_value(); }
    const std::optional<QString>& lastKey() const { return m_lastKey; }
    qint64 lastRevision() const { return m_lastRevision; }
    bool canUndo() const { return !m_undo.isEmpty() && !gestureOpen(); }
    bool canRedo() const { return !m_redo.isEmpty() && !gestureOpen(); }

    void pushUndo(const Sheet& snapshot);
    void beginGesture();
    void endGesture();
    void cancelGesture();
    bool undo();
    bool redo();

    qint64 add(const Mark& mark);
    // Replaces the mark with the same id. A change with the key of the last
    // recorded one merges into that step.
    void update(const Mark& mark, const std::optional<QString>& key = std::nullopt);
    void remove(qint64 id);
    std::optional<qint64> duplicate(qint64 id, double dx, double dy);
    bool arrange(Arrangement arrangement, qint64 id);
    // Cuts the picture down to the rectangle (normalised first); false for
    // the whole picture or when the cut cannot be made.
    bool crop(const QRectF& rect);

private:
    enum class Compare { marks, marksAndPicture, everything };
    static bool same(const Sheet& a, const Sheet& b, Compare what);
    void record(Sheet next, Compare what);

    Sheet m_sheet;
    QList<Sheet> m_undo;
    QList<Sheet> m_redo;
    Picture m_original;
    std::optional<Sheet> m_gestureStart;
    std::optional<QString> m_lastKey;
    qint64 m_lastRevision = 0;
};

} // namespace Inkwen
