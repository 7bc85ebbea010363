#pragma once

#include <QWidget>

namespace Leafrin {

// The accent frame over the whole view while files hover; the pointer goes
// through it.
class DropFrame : public QWidget {
    Q_OBJECT
public:
    explicit DropFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Leafrin
