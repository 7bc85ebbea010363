#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QCoreApplication;

namespace Platform {

class ReceiverLink;

namespace X11 {
class SelectionClock;
}

// The main thread's side of the desktop clipboard's puts: each is made on
// a later turn of the event loop, once Qt has caught up with the X server's
// present time (X11::SelectionClock), in the order asked; off X11, on the
// next turn. Nothing waits for the server meanwhile: while another program
// holds it grabbed the event loop goes on, and the puts are made once the
// server serves this program again.
//
// Made on any thread, it lives on the application's (the main) thread and
// goes with the application, as a child of it would; what still waits goes
// with it unmade. Other threads hand it their puts through the link, which
// it binds, and cuts when it goes.
class ClipboardTakes : public QObject {
public:
    static QPointer<ClipboardTakes> make(std::shared_ptr<ReceiverLink> link, QCoreApplication* app);
    ~ClipboardTakes() override;

    // On the main thread: starts the clock, once; it keeps Qt's time fit
    // from then on.
    void start();
    // On the main thread.
    void afterCatchingUp(std::function<void()> work);

private:
    explicit ClipboardTakes(std::shared_ptr<ReceiverLink> link);

    std::shared_ptr<ReceiverLink> m_link;
    bool m_started = false;
    std::unique_ptr<X11::SelectionClock> m_clock;
};

} // namespace Platform
