#pragma once

#include <QAbstractButton>
#include <functional>

namespace Catch {

// The small cross in a card's corner ("Never mind"); its whole 22-point
// square takes the click.
class CloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CloseButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Catch
