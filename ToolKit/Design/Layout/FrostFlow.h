#pragma once

#include <QLayout>
#include <QList>
#include <QSizeF>

#include <optional>

namespace ToolKit {

// A wrapping layout for short rows of chips: children stand in rows in the
// order given, top-aligned and packed to the leading edge, and a child that
// no longer fits starts a new row. The same spacing separates children and
// rows; a child wider than the width gets a row of its own, never squeezed.
// Its size hint is one row until it has been given a width, and then the
// height of its rows at that width.
class FrostFlow : public QLayout {
    Q_OBJECT
public:
    explicit FrostFlow(qreal spacing, QWidget* parent = nullptr);
    ~FrostFlow() override;

    struct Row {
        QList<int> indices;
        qreal width = 0;
        qreal height = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    // Breaks children of these ideal sizes into rows for a width limit.
    static QList<Row> rows(const QList<QSizeF>& sizes, qreal width, qreal spacing);
    // The size the children take under a proposed width (none: one row).
    static QSizeF sizeThatFits(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing);
    // Where each child's top-left corner goes inside bounds.
    static QList<QPointF> placements(const QList<QSizeF>& sizes, const QRectF& bounds, qreal spacing);

    qreal flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> idealSizes() const;

    qreal m_spacing;
    QList<QLayoutItem*> m_items;
    int m_width = 0;  // the width of the last geometry; 0 before the first
};

} // namespace ToolKit
