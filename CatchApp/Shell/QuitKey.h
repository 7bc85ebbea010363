#pragma once

#include <QObject>

#include <functional>

namespace CatchApp {

// The application menu's Ctrl+Q inside dialogs. Each window carries its own
// menu bar with the quit item, but a dialog has none, so the key would do
// nothing while one is up; here it asks for the same orderly quit as the
// menu item. Installed on the application object.
class QuitKey : public QObject {
    Q_OBJECT
public:
    explicit QuitKey(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitKey() override;

    // True when the key press is the quit key.
    static bool isQuitKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_quit;
};

} // namespace CatchApp
