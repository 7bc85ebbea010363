#pragma once

// This program's own clipboard in a process of its own
// (TestSupport/Live/KespCopier.cpp): a whole run of it, from its first put
// to its end, as a live test drives it. Each call that asks waits for the
// copier's line, never for a time, with a bound against a hang; a copier
// whose event loop is held answers only once it comes back. The copier is
// killed when this goes, if it has not ended.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

namespace TestSupport {

class Copier {
public:
    // How long its event loop has been held in one turn at most since the put
    // (nanoseconds), and how long since the put it looked (milliseconds).
    struct Look {
        qint64 sincePutMs = 0;
        qint64 longestTurnNs = 0;
    };
    // The clipboard's answer to the put.
    struct Answer {
        bool ours = false;
        qint64 longestTurnNs = 0;
    };
    // How the process ended.
    struct End {
        bool exited = false;  // by itself, returning from main
        int status = -1;      // its exit status, when it exited
        bool crashed = false; // ended by a signal
    };

    Copier() = default;
    ~Copier();
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    // Starts it on the run's X server; whether it said it is ready.
    [[nodiscard]] bool start();
    // Puts the words without waiting for the clipboard.
    [[nodiscard]] bool put(const QString& words);
    // Once its event loop has run `afterMs` since the put, how long it has
    // been held; none when it did not answer within `ms`.
    std::optional<Look> look(qint64 afterMs, int ms = 120000);
    // The clipboard's answer to the put, once it comes.
    std::optional<Answer> answer(int ms = 120000);
    // Ends its event loop; whether it said it is leaving.
    [[nodiscard]] bool quit(int ms = 120000);
    // How it ended; none when it had not within `ms`.
    std::optional<End> end(int ms = 120000);

private:
    QByteArray nextLine(int ms);

    QProcess m_process;
    QByteArray m_output;
};

} // namespace TestSupport
