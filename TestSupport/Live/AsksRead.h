#pragma once

// This program's reads of other programs' asks for its clipboard's text
// (not for what else it holds, such as the time it took it), and whether
// the event loop turned since the last (a timer of no interval counts the
// turns). For as long as it lives, on the main thread; made while the X
// server answers (it asks for atoms).
#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <xcb/xcb.h>

namespace TestSupport {

class AsksRead : public QAbstractNativeEventFilter {
public:
    AsksRead();
    ~AsksRead() override;
    AsksRead(const AsksRead&) = delete;
    AsksRead& operator=(const AsksRead&) = delete;

    int count() const { return m_count; }
    // Whether a whole turn of the loop went by since the last ask was read.
    bool turnedSinceTheLast() const { return m_count > 0 && m_turn >= m_lastRead + 2; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_text = XCB_ATOM_NONE;
    QTimer m_beat;
    qint64 m_turn = 0;
    qint64 m_lastRead = 0;  // the turn the last ask was read in
    int m_count = 0;
};

} // namespace TestSupport
