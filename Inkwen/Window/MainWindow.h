#pragma once

#include <QWidget>
#include <functional>

namespace Inkwen {

// The editor's own top-level window. Closing asks first and only hides it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(std::function<bool()> mayClose, QWidget* parent = nullptr);

signals:
    // The window was moved or resized.
    void placeChanged();
    // The window was closed (after agreeing to close).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<bool()> m_mayClose;
};

} // namespace Inkwen
