#pragma once

#include "Platform/Files/FolderSweeps.h"
#include "Platform/Pasteboard/PromiseReceiver.h"
#include "Platform/X11/DirectSaveExchange.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

class QWidget;

namespace Platform::X11 {

// Drops of files that another program promises through direct save, on the
// windows of this program. Such a source writes its file only when asked,
// and only while the drag is still going: a drop ends the drag the moment
// the target says it is finished. So a drop of a promised file on a widget
// of ours that takes promised files (PromiseTarget) is held back from Qt
// (which would say finished at once); the widget gets the drop as a plain
// drop event whose data names the promised file ("XdndDirectSave0"), its
// receiver asks the source for the file, and only when the file has come,
// or has failed, is the source told the drop is finished. Every other
// widget gets the drop from Qt with all the data the drag offers. Lives on
// Qt's connection; the drag watcher hands it the events.
class DirectSaveDrops : public QObject {
    Q_OBJECT
public:
    DirectSaveDrops(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t selection,
                    std::function<bool()> promisesFile);
    ~DirectSaveDrops() override;

    // The file name the source proposes (its window's "XdndDirectSave0"
    // property) for the drag of the given change; empty when it names none.
    QByteArray proposedName(xcb_window_t source, int change) const;

    // Asks the source for its file, to be written into the folder under the
    // proposed name; the reader is called exactly once, the headway each time
    // the source makes headway. During a held drop the drop's own source and
    // time are used. The receipt keeps its time on the scheduler (none: the
    // program's own). Gives the receipt's number.
    quint64 receive(xcb_window_t source, const QByteArray& proposed, const QUrl& folder, double limit,
                    PromiseReceiver::Reader reader, PromiseReceiver::Headway headway = {},
                    std::shared_ptr<Scheduler> scheduler = {});
    // Gives up the receipt of that number when it is still under way: what
    // came of it is removed, and its reader hears that receiving stopped.
    void stop(quint64 receipt);

    // One event of Qt's connection; true when it was ours alone.
    bool handle(const xcb_generic_event_t* event);

    // Whether the drag of the source that is over one of our windows offers
    // direct save, as the types it brought there say (its XdndEnter, or its
    // window's "XdndTypeList" when it offers more than XdndEnter holds);
    // none when no drag of that source is over us.
    std::optional<bool> offersDirectSave(xcb_window_t source) const;
    // How many looks at the programs at work for its receipts, and at their
    // sources, have ended so far, all receipts together: a test moves a
    // receipt's clock once it has looked.
    quint64 looksEnded() const;
    // How many of its receipts are still under way.
    int underWay() const;
    // Whether a receipt is still taking in what came into its folder (reading
    // it, or the kernel's news of it) or looking at the programs at work
    // there: a test moves a receipt's clock only once none is.
    bool isTakingIn() const;

    // A new drag has begun: what an earlier one brought is forgotten.
    void forgetDrag() { m_entered.reset(); }

private:
    struct Entered {
        xcb_window_t source = XCB_WINDOW_NONE;
        bool directSave = false;
    };
    struct Held {
        xcb_window_t target = XCB_WINDOW_NONE;
        xcb_window_t source = XCB_WINDOW_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        QPointF at;  // where the pointer let go, in logical pixels of the screen
        bool delivering = false;
        bool receiving = false;
    };

    bool handleMessage(const xcb_client_message_event_t* message);
    void entered(const xcb_client_message_event_t& message);
    // The widget of our top-level window that a drop at the point goes to:
    // the one under it that takes drops, or the window itself; null when none.
    static QWidget* dropTarget(QWidget* window, const QPointF& global);
    // The pointer's place on the screen, in the window's logical pixels.
    QPointF pointer(const QWidget& window) const;
    void deliver();
    void finish(const Held& drop, bool accepted);
    void sendMessage(xcb_window_t to, xcb_atom_t type, uint32_t first, uint32_t second, uint32_t third);
    void sweep();
    xcb_atom_t atom(const QByteArray& name) const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_selection;
    std::function<bool()> m_promisesFile;
    xcb_atom_t m_enter = XCB_ATOM_NONE;
    xcb_atom_t m_typeList = XCB_ATOM_NONE;
    xcb_atom_t m_drop = XCB_ATOM_NONE;
    xcb_atom_t m_leave = XCB_ATOM_NONE;
    xcb_atom_t m_finished = XCB_ATOM_NONE;
    xcb_atom_t m_copy = XCB_ATOM_NONE;
    xcb_atom_t m_directSave = XCB_ATOM_NONE;
    std::optional<Entered> m_entered;
    std::optional<Held> m_held;
    // A receipt is kept until it has nothing more to do: over, and when it
    // was given up, its folder swept to the end.
    struct Receipt {
        quint64 number = 0;
        std::shared_ptr<Scheduler> scheduler;  // outlives the exchange that keeps its time on it
        std::unique_ptr<DirectSaveExchange> exchange;
    };
    // Keeps the folders of receipts given up empty; it outlives them.
    FolderSweeps m_sweeps;
    std::vector<Receipt> m_receipts;
    quint64 m_lastReceipt = 0;
    quint64 m_looksOfEnded = 0;  // the looks of receipts no longer kept
    mutable int m_namedChange = -1;
    mutable QByteArray m_name;
};

} // namespace Platform::X11
