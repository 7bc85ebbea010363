#pragma once

#include "Platform/Pasteboard/PromiseReceiver.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QString>
#include <QTimer>

#include <functional>

#include <xcb/xcb.h>

namespace Platform::X11 {

// One receipt of a file promised through direct save. The source's window
// carries the name it proposes; we write where the file should go (a file URL
// inside the receiving folder) into that property and ask the drag's
// selection for "XdndDirectSave0". The source answers "S" when it wrote the
// file there, "F" when it failed, or "E" when we should take the bytes as
// "application/octet-stream" and write the file ourselves. Only regular
// files inside the folder count: the one at the place we named, or, when a
// source kept only the folder, what it wrote there; nothing outside the
// folder is ever written. Waits on the event loop, never blocking it; the
// reader is called once per file that came, or once with why none did.
class DirectSaveExchange {
public:
    struct Ask {
        xcb_connection_t* connection = nullptr;
        xcb_window_t root = XCB_WINDOW_NONE;
        xcb_atom_t selection = XCB_ATOM_NONE;
        xcb_window_t source = XCB_WINDOW_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        QString folder;        // the receiving folder's path
        QByteArray proposed;   // the name as the source proposed it
        double limit = 30.0;   // seconds the source has to answer
    };
    // Told once when the receipt is over, after the reader: whether the file came.
    using Ended = std::function<void(bool arrived)>;

    DirectSaveExchange(Ask ask, PromiseReceiver::Reader reader, Ended ended);
    ~DirectSaveExchange();
    DirectSaveExchange(const DirectSaveExchange&) = delete;
    DirectSaveExchange& operator=(const DirectSaveExchange&) = delete;

    // Sends the ask; a name that is no plain file name ends the receipt at once.
    void start();
    // The window the answers come to.
    xcb_window_t requestor() const { return m_requestor; }
    // An event for our requestor (a selection answer or a piece of a long one).
    void handle(const xcb_generic_event_t* event);
    bool isOver() const { return m_over; }

    // The proposed name as a file name inside the folder, or empty when it
    // is none: a slash, "." or "..", or nothing at all. Overlong names are
    // shortened, their extension kept.
    static QString fileName(const QByteArray& proposed);

private:
    enum class Stage { asking, fetchingData, over };

    void convert(xcb_atom_t target);
    void answered(const QByteArray& bytes);
    void finishWith(const QByteArray& bytes);
    void succeed();
    void fail(const QString& why);
    void end(const QList<QUrl>& files, const QString& why);
    xcb_atom_t atom(const QByteArray& name) const;

    Ask m_ask;
    PromiseReceiver::Reader m_reader;
    Ended m_ended;
    QString m_path;
    xcb_window_t m_requestor = XCB_WINDOW_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    Stage m_stage = Stage::asking;
    bool m_incremental = false;
    bool m_over = false;
    QByteArray m_pieces;
    QTimer m_limit;
};

} // namespace Platform::X11
