#pragma once

#include "Leafrin/Views/ViewContext.h"

#include "Platform/Motion/Animator.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

namespace ToolKit {
class FrostIconButton;
class FrostLabel;
}

namespace Leafrin {

class AppModel;
class GlideSlot;

// The merge pane: the files to join, top to bottom, each with buttons to
// move it or take it off the list, and the buttons that add files and save.
class MergeView : public QWidget {
    Q_OBJECT
public:
    MergeView(AppModel* model, const ViewContext& context, QWidget* parent = nullptr);

    // "3 files · 7 pages in the new PDF · drag rows to reorder"
    static QString countLine(int files, int pages);

    QString countText() const { return m_countText; }
    // Each row's move-up and move-down buttons, in list order.
    QList<std::pair<ToolKit::FrostIconButton*, ToolKit::FrostIconButton*>> moveButtons() const { return m_moves; }
    bool showsEmptyDrop() const { return m_empty; }
    // The rows, in list order (dragged to reorder unless drawn for a picture).
    QList<QWidget*> rows() const { return m_rows; }
    // Rows whose place changed glide there (0.18 s, eased in and out).
    Platform::Animator& motion() { return m_motion; }

private:
    void rebuild();
    void glide(const QUuid& id, GlideSlot* slot);
    void follow();
    int key(const QUuid& id);

    AppModel* m_model;
    ViewContext m_context;
    QString m_countText;
    QList<std::pair<ToolKit::FrostIconButton*, ToolKit::FrostIconButton*>> m_moves;
    QList<QWidget*> m_rows;
    QList<std::pair<QUuid, GlideSlot*>> m_slots;
    QHash<QUuid, int> m_lastY;
    QHash<QUuid, int> m_keys;
    Platform::Animator m_motion;
    bool m_empty = true;
};

} // namespace Leafrin
