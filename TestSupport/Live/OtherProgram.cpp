#include "OtherProgram.h"

#include "EventWait.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace TestSupport {

OtherProgram::~OtherProgram()
{
    stop();
}

bool OtherProgram::startDragSource(const QStringList& files, bool busy)
{
    return start(QStringLiteral(KESP_DRAG_SOURCE), busy ? QStringList{QStringLiteral("--busy")} + files : files);
}

bool OtherProgram::startDirectSaveSource(const QByteArray& name, const QString& answer, const QString& file,
                                         const QStringList& options)
{
    return start(QStringLiteral(KESP_DIRECT_SAVE_SOURCE), QStringList{QString::fromUtf8(name), answer, file} + options);
}

bool OtherProgram::startDropTarget(const QRect& frame)
{
    return start(QStringLiteral(KESP_DROP_TARGET), {QString::number(frame.x()), QString::number(frame.y()),
                                                     QString::number(frame.width()), QString::number(frame.height())});
}

QByteArray OtherProgram::output()
{
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

QStringList OtherProgram::droppedUris()
{
    QStringList uris;
    for (const QByteArray& line : output().split('\n'))
        if (line.startsWith("uri "))
            uris << QString::fromUtf8(line.mid(4));
    return uris;
}

bool OtherProgram::dropTaken()
{
    int action = 0;
    for (const QByteArray& line : output().split('\n'))
        if (line.startsWith("action "))
            action = line.mid(7).toInt();
    return action != 0;
}

bool OtherProgram::send(const char* name, uint32_t value)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || m_window == XCB_WINDOW_NONE)
        return false;
    xcb_connection_t* connection = x11->connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t type = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_window;
    message.type = type;
    message.data.data32[0] = value;
    xcb_send_event(connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

QByteArray OtherProgram::sendMarker()
{
    // Sent on this program's own connection, so it comes behind everything
    // this program sent before (an XdndStatus); XTestInput's requests are
    // handled by the server before its calls return.
    const quint64 marker = ++m_markers;
    if (!send("_KESP_TEST_MARKER", uint32_t(marker)))
        return {};
    return "handled " + QByteArray::number(marker) + '\n';
}

bool OtherProgram::waitUntilHandled(int ms)
{
    const QByteArray line = sendMarker();
    return !line.isEmpty() && waitFor([&] { return output().contains(line); }, ms);
}

bool OtherProgram::waitUntilHandledHoldingEvents(int ms)
{
    const QByteArray line = sendMarker();
    return !line.isEmpty() && waitForLineHoldingEvents(line, ms);
}

bool OtherProgram::waitForLineHoldingEvents(const QByteArray& text, int ms)
{
    const QByteArray line = text.endsWith('\n') ? text : text + '\n';
    QElapsedTimer timer;
    timer.start();
    // Reads the program's output without the event loop.
    while (!output().contains(line)) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0 || !m_process.waitForReadyRead(int(left)))
            return false;
    }
    return true;
}

bool OtherProgram::allowPiece() { return send("_KESP_TEST_NEXT", 0); }

bool OtherProgram::goOn() { return m_process.write("go\n") == 3 && m_process.waitForBytesWritten(); }

bool OtherProgram::waitUntilAnswered(int ms)
{
    return waitUntilHandled(ms) && waitForXEvents(ms) && waitUntilHandled(ms);
}

void OtherProgram::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool OtherProgram::start(const QString& program, const QStringList& arguments)
{
    m_output.clear();
    m_window = XCB_WINDOW_NONE;
    m_markers = 0;
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted() || !waitFor([&] { return output().contains("ready"); }))
        return false;
    for (const QByteArray& line : output().split('\n'))
        if (line.startsWith("window "))
            m_window = xcb_window_t(line.mid(7).toULong());
    return m_window != XCB_WINDOW_NONE;
}

} // namespace TestSupport
