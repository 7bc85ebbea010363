#pragma once

#include <QWidget>

#include <functional>

namespace Holdra {

class ShelfDropView;

// The shelf's window: frameless, kept on top, shown without taking the
// focus, on every desktop. X11 has no window that takes keys without being
// active, so a click on the shelf activates it, and from then on its keys
// go to onKey first.
class ShelfPanel : public QWidget {
    Q_OBJECT
public:
    explicit ShelfPanel(QWidget* content);

    std::function<bool(int qtKey, Qt::KeyboardModifiers modifiers)> onKey = [](int, Qt::KeyboardModifiers) {
        return false;
    };
    // Where compositing is missing, the window is cut to the plate (the
    // shadow band would show black).
    void cutToPlate(bool cut);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_cut = false;
};

} // namespace Holdra
