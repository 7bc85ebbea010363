#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <memory>

#include "Platform/Input/MotionCoalescer.h"
#include "Platform/X11/DirectSaveDrops.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace Platform::X11 {

// Watches every program's drags on an X11 desktop, as far as X lets a
// bystander see them:
//  - XInput 2.2 raw button and motion events on the root window (master
//    devices only) give the left button going down and up and the pointer,
//    also while a drag source holds the pointer grab;
//  - XFixes owner changes of "XdndSelection" mark a new drag; each one counts
//    up the change count, and the dragged "text/uri-list" and the list of
//    targets the source offers are asked for at once with the change's own
//    timestamp (a Qt source refuses CurrentTime);
//  - a drop on one of our windows of a drag that promises its file through
//    direct save is held by DirectSaveDrops until the file has come.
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
    // The targets the latest drag's source offers ("text/uri-list",
    // "XdndDirectSave0", ...), read like the URLs; and the change they belong to.
    QStringList targets() const { return m_targets; }
    int targetsChangeCount() const { return m_targetsChangeCount; }
    // The window that owns the latest drag's selection.
    xcb_window_t owner() const { return m_owner; }
    // The window the latest drag's source speaks XDND from and proposes its
    // file's name on (DragSourceWindow): mostly the owner; for a source that
    // owns the selection through a window apart (Chromium), its window in
    // the one the left button was pressed in. The owner until a window
    // proposes a name.
    xcb_window_t source() const;
    // Whether the latest drag promises a file through direct save and carries
    // no local file of its own (a drag with both is a drag of plain files).
    // While the drag is over one of our windows, the types it brought there
    // say whether it offers direct save; elsewhere the targets its source
    // answered do, once they are in.
    bool promisesFile() const;
    // Drops of promised files on our windows, and their receipts. Null until started.
    DirectSaveDrops* directSave() const { return m_drops.get(); }
    bool leftButtonDown() const { return m_buttonDown; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void leftButtonPressed(QPointF globalPosition);
    void leftButtonReleased(QPointF globalPosition);
    // While the left button is down: the moves read together are passed on
    // as one, at once after them, where the pointer then is.
    void pointerDragged(QPointF globalPosition);
    void selectionOwnerChanged(int changeCount);
    void urlsRead(int changeCount, const QList<QUrl>& urls);
    // The targets of the drag of the change are in (they come after its URLs).
    void targetsRead(int changeCount);

private:
    void handleOwnerChange(const xcb_xfixes_selection_notify_event_t* event);
    void handleSelectionNotify(const xcb_selection_notify_event_t* event);
    void request(xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time);
    void askAgainForUrls();
    void askForUrls(xcb_timestamp_t time);
    bool askAtAnotherTime();
    void gatherTimesToAsk();
    void readTargets(const xcb_selection_notify_event_t* event);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_requestor = XCB_WINDOW_NONE;
    xcb_atom_t m_dndSelection = XCB_ATOM_NONE;
    xcb_atom_t m_uriList = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_targetsAtom = XCB_ATOM_NONE;
    xcb_atom_t m_targetsProperty = XCB_ATOM_NONE;
    xcb_atom_t m_typeList = XCB_ATOM_NONE;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    // The top-level window the left button was last pressed in: where a drag starts.
    xcb_window_t m_pressedIn = XCB_WINDOW_NONE;
    mutable xcb_window_t m_source = XCB_WINDOW_NONE;
    mutable int m_sourceChange = -1;  // the change m_source was found for
    xcb_timestamp_t m_ownerTime = XCB_CURRENT_TIME;
    xcb_atom_t m_asking = XCB_ATOM_NONE;
    uint8_t m_xfixesFirstEvent = 0;
    uint8_t m_xinputOpcode = 0;
    bool m_running = false;
    bool m_buttonDown = false;
    bool m_triedCurrentTime = false;
    bool m_triedTargetsCurrentTime = false;
    // The drag's files were refused; the moves that follow may ask again.
    bool m_urlsRefused = false;
    // The times of the left button's press and of the pointer's moves since,
    // newest last: a Qt source answers an ask only for the time of the last
    // XdndPosition it sent, which is the time of one of these moves or a
    // little after one.
    QList<xcb_timestamp_t> m_moveTimes;
    static constexpr qsizetype kMoveTimesKept = 512;
    // The times the latest drag's files were asked for: each only once, as an
    // ask made after its move had come is answered for good.
    QSet<xcb_timestamp_t> m_askedTimes;
    // The times still to ask in the current round of asks, newest first.
    QList<xcb_timestamp_t> m_timesToAsk;
    bool m_inRound = false;
    // A drag that carries no files refuses every ask, so it is asked only so
    // often: kUrlAsks times at its moves' times (and CurrentTime), and
    // kAsksBetweenMoves times more between them, which thus never use up
    // the asks its moves' times need.
    int m_urlAsksLeft = 0;
    static constexpr int kUrlAsks = 2048;
    int m_asksBetweenMovesLeft = 0;
    static constexpr int kAsksBetweenMoves = 1024;
    int m_targetsChangeCount = 0;
    QStringList m_targets;
    std::unique_ptr<DirectSaveDrops> m_drops;
    int m_changeCount = 0;
    int m_urlsChangeCount = 0;
    MotionCoalescer m_motion;
    QList<QUrl> m_urls;
    QString m_reason;
};

} // namespace Platform::X11
