#pragma once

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

    void setCells(const QList<PageCell*>& cells);
    QList<PageCell*> cells() const { return m_cells; }
    // Columns and column width for a width.
    static std::pair<int, int> columns(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QList<PageCell*> m_cells;
};

} // namespace Leafrin
