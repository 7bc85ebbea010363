#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QUrl>

#include "Platform/Input/MotionCoalescer.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace Platform::X11 {

// Watches every program's drags on an X11 desktop, as far as X lets a
// bystander see them:
//  - XInput 2.2 raw button and motion events on the root window (master
//    devices only) give the left button going down and up and the pointer,
//    also while a drag source holds the pointer grab;
//  - XFixes owner changes of "XdndSelection" mark a new drag; each one counts
//    up the change count, and the dragged "text/uri-list" is asked for at
//    once with the change's own timestamp (a Qt source refuses CurrentTime).
// Qt sources never give up XdndSelection, so the end of a drag is the raw
// button release. Runs on Qt's own connection through a native event filter.
class DragWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit DragWatcher(QObject* parent = nullptr);
    ~DragWatcher() override;

    // False with a reason when there is no X11 display to watch (Wayland, offscreen).
    bool start();
    void stop();
    bool isRunning() const { return m_running; }
    QString unavailableReason() const { return m_reason; }

    // Counts owner changes of the drag selection since start.
    int changeCount() const { return m_changeCount; }
    // The URLs read for the latest owner change (empty until they arrive, or when refused).
    QList<QUrl> urls() const { return m_urls; }
    int urlsChangeCount() const { return m_urlsChangeCount; }
    bool leftButtonDown() const { return m_buttonDown; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void leftButtonPressed(QPointF globalPosition);
    void leftButtonReleased(QPointF globalPosition);
    // While the left button is down, at most about once a frame; the newest
    // move of a quick burst comes at the next frame rather than never.
    void pointerDragged(QPointF globalPosition);
    void selectionOwnerChanged(int changeCount);
    void urlsRead(int changeCount, const QList<QUrl>& urls);

private:
    void handleOwnerChange(const xcb_xfixes_selection_notify_event_t* event);
    void handleSelectionNotify(const xcb_selection_notify_event_t* event);
    void requestUrls(xcb_timestamp_t time);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_requestor = XCB_WINDOW_NONE;
    xcb_atom_t m_dndSelection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    uint8_t m_xfixesFirstEvent = 0;
    uint8_t m_xinputOpcode = 0;
    bool m_running = false;
    bool m_buttonDown = false;
    bool m_triedCurrentTime = false;
    int m_changeCount = 0;
    int m_urlsChangeCount = 0;
    MotionCoalescer m_motion;
    QList<QUrl> m_urls;
    QString m_reason;
};

} // namespace Platform::X11
