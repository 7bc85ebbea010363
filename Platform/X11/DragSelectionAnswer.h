#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>

#include <xcb/xcb.h>

#include <memory>

class QMimeData;

namespace Platform::X11 {

// Hands what one of our drags carries to every program that asks for it
// while the drag runs, whatever time it puts in its request, as GTK's drags
// do. Qt's own answer serves a request only at the time of its latest
// XdndPosition, or at no time from a window inside the drop target, and it
// takes the request's time for its own clock: a file manager that asks at a
// time of its own making (pcmanfm asks at the wall clock's seconds) gets
// nothing, and leaves Qt's clock ahead of the server's, so the server
// ignores Qt's every later take of a selection (the next drag's, once
// another program has dragged). Answered here, the request never reaches Qt.
// A format not carried as bytes here (TARGETS, text made from the
// addresses) is left to Qt. Lives on the main thread for the drag's run.
class DragSelectionAnswer : public QAbstractNativeEventFilter {
public:
    // None when Qt does not run on X11.
    static std::unique_ptr<DragSelectionAnswer> start(const QMimeData& data);
    ~DragSelectionAnswer() override;
    DragSelectionAnswer(const DragSelectionAnswer&) = delete;
    DragSelectionAnswer& operator=(const DragSelectionAnswer&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    DragSelectionAnswer(xcb_connection_t* connection, const QMimeData& data);

    xcb_connection_t* m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    // The bytes of each format the drag carries, by its atom.
    QHash<xcb_atom_t, QByteArray> m_answers;
    // The most bytes one request may write.
    qsizetype m_largest = 0;
};

} // namespace Platform::X11
