#pragma once

// The helper programs' side of OtherProgram::waitUntilHandled(): a marker
// sent to the program's window (a client message "_KESP_TEST_MARKER" with its
// number) is answered with "handled <n>" on standard output once every X
// event before it has been handled, the window system's events included (the
// answer is queued behind them), and the server has every request the
// program made before it (a round trip). Installed on the application.
#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

namespace TestSupport {

class MarkerAnswer : public QAbstractNativeEventFilter {
public:
    MarkerAnswer();
    ~MarkerAnswer() override;
    MarkerAnswer(const MarkerAnswer&) = delete;
    MarkerAnswer& operator=(const MarkerAnswer&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
};

} // namespace TestSupport
