#include "TestSupport/Live/ClipboardUser.h"

#include "Platform/X11/WindowProcess.h"
#include "Platform/X11/XcbAtoms.h"

#include "TestSupport/Live/EventWait.h"

#include <cstdlib>

namespace TestSupport {

ClipboardUser::ClipboardUser()
{
    m_connection = xcb_connect(nullptr, nullptr);
    m_clipboard = Platform::X11::internAtom(m_connection, "CLIPBOARD");
}

ClipboardUser::~ClipboardUser()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
    xcb_disconnect(m_connection);
}

bool ClipboardUser::start()
{
    m_output.clear();
    m_process.setProgram(QStringLiteral(KESP_CLIPBOARD_PROGRAM));
    m_process.start();
    return m_process.waitForStarted() && nextLine() == "ready";
}

bool ClipboardUser::copy(const QString& text)
{
    const QByteArray line = "copy " + text.toUtf8().toPercentEncoding() + '\n';
    return m_process.write(line) == line.size() && nextLine() == "copied";
}

std::optional<QString> ClipboardUser::paste(int aheadMs)
{
    const QByteArray line = aheadMs > 0 ? "paste ahead " + QByteArray::number(aheadMs) + '\n' : "paste\n";
    if (m_process.write(line) != line.size())
        return std::nullopt;
    const QByteArray answer = nextLine();
    if (!answer.startsWith("pasted ") || answer == "pasted none")
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(answer.mid(7)));
}

bool ClipboardUser::grab(AskedAt at)
{
    const QByteArray when = at == AskedAt::serverTime        ? QByteArray("now")
                            : at == AskedAt::tenMinutesAhead ? QByteArray("ahead 600000")
                                                             : QByteArray("before-take");
    const QByteArray line = "grab " + when + '\n';
    return m_process.write(line) == line.size() && nextLine() == "grabbed";
}

bool ClipboardUser::askWhileGrabbing(int count)
{
    const QByteArray line = "ask " + QByteArray::number(count) + '\n';
    return m_process.write(line) == line.size();
}

std::optional<ClipboardUser::Answers> ClipboardUser::release()
{
    const QByteArray line = "release\n";
    if (m_process.write(line) != line.size())
        return std::nullopt;
    return answers();
}

std::optional<ClipboardUser::Answers> ClipboardUser::flood(int count)
{
    const QByteArray line = "flood " + QByteArray::number(count) + '\n';
    if (m_process.write(line) != line.size())
        return std::nullopt;
    return answers();
}

std::optional<ClipboardUser::Answers> ClipboardUser::answers()
{
    const QList<QByteArray> words = nextLine().split(' ');
    if (words.size() != 4 || words[0] != "answered")
        return std::nullopt;
    return Answers{words[1].toInt(), words[2].toInt(), QString::fromUtf8(QByteArray::fromPercentEncoding(words[3]))};
}

std::optional<qint64> ClipboardUser::ownerProcess()
{
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return Platform::X11::WindowProcess::of(m_connection, owner);
}

QByteArray ClipboardUser::nextLine()
{
    // The event loop runs meanwhile: the clipboard pasted may be this program's own.
    const auto arrived = [&] {
        m_output += m_process.readAllStandardOutput();
        return m_output.contains('\n');
    };
    while (waitFor(arrived)) {
        const qsizetype end = m_output.indexOf('\n');
        const QByteArray line = m_output.left(end);
        m_output.remove(0, end + 1);
        if (line != "lost")
            return line;
    }
    return {};
}

} // namespace TestSupport
