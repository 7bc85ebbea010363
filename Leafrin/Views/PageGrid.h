#pragma once

#include "Platform/Motion/Animator.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

namespace Leafrin {

class PageCell;

// Page cells in as many columns as fit (each 132 to 180 wide, 14 apart),
// centred, with 16 of padding around.
class PageGrid : public QWidget {
    Q_OBJECT
public:
    explicit PageGrid(QWidget* parent = nullptr);

    static constexpr int minimumColumn = 132;
    static constexpr int maximumColumn = 180;
    static constexpr int spacing = 14;
    static constexpr int padding = 16;

    // With the cells' ids, a cell whose id was here before glides from its
    // old place to its new one (0.18 s, eased in and out); without, cells
    // just take their places.
    void setCells(const QList<PageCell*>& cells, const QList<QUuid>& ids = {});
    QList<PageCell*> cells() const { return m_cells; }
    // Columns and column width for a width.
    static std::pair<int, int> columns(int width);
    Platform::Animator& motion() { return m_motion; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(bool animated);
    void follow();
    int key(const QUuid& id);

    QList<PageCell*> m_cells;
    QList<QUuid> m_ids;
    QHash<QUuid, int> m_keys;
    QHash<QUuid, QPoint> m_placed;  // where each id's cell is going
    Platform::Animator m_motion;
};

} // namespace Leafrin
