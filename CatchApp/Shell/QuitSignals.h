#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace CatchApp {

// Turns SIGTERM, SIGINT and SIGHUP into an ordinary quit on the event loop,
// through a self-pipe (a signal handler may only write a byte). A second
// signal within a few seconds of the first asks for a forced stop, so a tool
// that refuses to quit can never make the process deaf to signals.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Seconds within which a repeated signal forces the stop.
    static constexpr int forceWindowSeconds = 3;

signals:
    void quitRequested();
    void forcedStopRequested();

private:
    void readSignal();

    std::unique_ptr<QSocketNotifier> m_notifier;
    qint64 m_lastSignalMs = -1;
};

} // namespace CatchApp
