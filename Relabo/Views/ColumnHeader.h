#pragma once

#include "ToolKit/Design/Layout/ColumnHeading.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemView;

namespace Relabo {

// The captions above the file list: "#", "Current name", the arrow's empty
// column and "New name", lined up with the rows' columns.
class ColumnHeader : public QWidget, public ToolKit::ColumnHeading {
    Q_OBJECT
public:
    explicit ColumnHeader(QWidget* parent = nullptr);

    // The list whose rows the captions stand over.
    void setRows(QAbstractItemView* rows);

    // The leading edges of "#", "Current name" and "New name".
    QList<qreal> captionEdges() const override;
    // The leading edges of the first row's number, current name and new name.
    QList<qreal> rowColumnEdges() const override;

    static constexpr int sideInset = 20;
    static constexpr int topInset = 10;
    static constexpr int bottomInset = 4;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF content() const;

    QPointer<QAbstractItemView> m_rows;
};

} // namespace Relabo
