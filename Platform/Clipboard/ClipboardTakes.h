#pragma once

#include <QObject>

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
// A child of the application, on the main thread: it goes with the
// application, and what still waits goes with it unmade. Other threads hand
// it their puts through the link, which it binds and cuts when it goes.
class ClipboardTakes : public QObject {
public:
    ClipboardTakes(std::shared_ptr<ReceiverLink> link, QCoreApplication* app);
    ~ClipboardTakes() override;

    void afterCatchingUp(std::function<void()> work);

private:
    std::shared_ptr<ReceiverLink> m_link;
    std::unique_ptr<X11::SelectionClock> m_clock;
};

} // namespace Platform
