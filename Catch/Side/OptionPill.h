#pragma once

#include <QAbstractButton>
#include <functional>

namespace Catch {

// One way of a family in the choice list: a small capsule that turns teal
// while the pointer is on it. Keeps its ideal size.
class OptionPill : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int height = 26;

    OptionPill(const QString& title, std::function<void()> pick, QWidget* parent = nullptr);

    bool hovering() const { return m_hovering; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;

    bool m_hovering = false;
};

} // namespace Catch
