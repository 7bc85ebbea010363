#pragma once

#include <QWidget>

namespace Relabo {

// The captions above the file list: "#", "Current name", the arrow's empty
// column and "New name", lined up with the rows' columns.
class ColumnHeader : public QWidget {
    Q_OBJECT
public:
    explicit ColumnHeader(QWidget* parent = nullptr);

    static constexpr int sideInset = 20;
    static constexpr int topInset = 10;
    static constexpr int bottomInset = 4;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Relabo
