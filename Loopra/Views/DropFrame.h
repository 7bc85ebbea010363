#pragma once

#include <QWidget>

namespace Loopra {

// The dashed accent frame over the editor while a file is dragged over an
// open clip: 5 points inside the edges, over everything, and letting every
// click through.
class DropFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double inset = 5;

    explicit DropFrame(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Loopra
