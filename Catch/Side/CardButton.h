#pragma once

#include <QAbstractButton>
#include <functional>

namespace Catch {

// The wide button of the side panel's cards: teal for the main choice, a
// faint white otherwise; the whole rounded rectangle takes the click.
class CardButton : public QAbstractButton {
    Q_OBJECT
public:
    CardButton(const QString& title, bool main, std::function<void()> action, QWidget* parent = nullptr);

    bool isMain() const { return m_main; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_main;
};

} // namespace Catch
