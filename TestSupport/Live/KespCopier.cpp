// A program that copies with this program's own clipboard
// (Platform::Clipboard::system()), in a process of its own, so a live test
// sees what a whole run does: its first put, and its end. Driven by lines on
// its input (TestSupport/Live/Copier.h):
//   put WORDS   puts the words without waiting (putLater), and from then on
//               measures how long its event loop is held in one turn;
//               "answered ours|theirs LONGEST_NS" once the clipboard says;
//   look MS     once its event loop has run MS since the put,
//               "looked MS_SINCE_THE_PUT LONGEST_NS";
//   quit        ends the event loop, says "leaving" and returns from main.
// The QApplication is left to the process's end, as a program that leaves
// without Qt's own teardown does: on X11 that teardown waits for the server
// (its event reader is stopped by an event sent through it), so it would
// wait out another program's grab whatever the clipboard does. What runs at
// the process's end (the statics' destructors) still runs.
#include "Platform/Clipboard/Clipboard.h"
#include "TestSupport/LoopHold.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Reads the lines of its input as they come, with the event loop.
class Commands {
public:
    explicit Commands(std::function<void(const QByteArray&)> heard)
        : m_heard(std::move(heard)), m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { read(); });
    }

private:
    void read()
    {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            // The test is gone: so is this.
            m_notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(chunk, got);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            m_heard(line);
        }
    }

    std::function<void(const QByteArray&)> m_heard;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
};

} // namespace

int main(int argc, char** argv)
{
    // Never deleted: left to the process's end, as said above.
    new QApplication(argc, argv);
    int status = 0;
    {
        Platform::Clipboard& clipboard = Platform::Clipboard::system();
        TestSupport::LoopHold hold;
        QElapsedTimer sincePut;
        QObject told;
        Commands commands([&](const QByteArray& line) {
            if (line.startsWith("put ")) {
                const QString words = QString::fromUtf8(line.mid(4));
                sincePut.start();
                hold.start();
                clipboard.putLater([words](Platform::Clipboard& to) { return to.setText(words); }, &told,
                                   [&](bool ours) {
                                       say((ours ? "answered ours " : "answered theirs ")
                                           + QByteArray::number(hold.longestUntilNow()));
                                   });
            } else if (line.startsWith("look ") && sincePut.isValid()) {
                const qint64 wanted = line.mid(5).toLongLong();
                QTimer::singleShot(std::max<qint64>(0, wanted - sincePut.elapsed()), Qt::PreciseTimer, &told, [&] {
                    say("looked " + QByteArray::number(sincePut.elapsed()) + ' '
                        + QByteArray::number(hold.longestUntilNow()));
                });
            } else if (line == "quit") {
                QCoreApplication::quit();
            }
        });
        // Once the loop runs: whatever Qt does at its start is done before the test grabs the server.
        QTimer::singleShot(0, [] { say("ready"); });
        status = QApplication::exec();
        hold.stop();
        say("leaving");
    }
    return status;
}
