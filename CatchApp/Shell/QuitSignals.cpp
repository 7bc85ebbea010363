#include "CatchApp/Shell/QuitSignals.h"

#include <QDateTime>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace CatchApp {
namespace {

// The one place a signal handler may reach: the write end of the pipe.
int g_pipe[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = static_cast<char>(number);
    const ssize_t written = ::write(g_pipe[1], &byte, 1);
    (void)written;
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::signal(number, SIG_DFL);
    m_notifier.reset();
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitSignals::readSignal()
{
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool repeated = m_lastSignalMs >= 0 && now - m_lastSignalMs <= forceWindowSeconds * 1000;
    m_lastSignalMs = now;
    if (repeated)
        emit forcedStopRequested();
    else
        emit quitRequested();
}

} // namespace CatchApp
