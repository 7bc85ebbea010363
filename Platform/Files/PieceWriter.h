#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>

namespace Platform {

// A file that comes in pieces (another program hands it over bit by bit),
// written into a new file at the path, never over one that is there. The
// pieces are written one after another on a thread of the writer's own, so
// the caller never waits on the disk; it is told on its own thread as each
// piece is on disk, and holds no more of the file in memory than it has
// handed over and not yet heard written (waiting()). A file that fails, or
// is given up before finish() was heard, is removed; one that was there
// already is left alone.
class PieceWriter : public QObject {
    Q_OBJECT
public:
    explicit PieceWriter(QString path, QObject* parent = nullptr);
    // Gives the file up when it was not finished: waits for the piece being
    // written, then removes what was written.
    ~PieceWriter() override;

    void append(QByteArray piece);
    // After the last piece: the file is closed, then finished() or failed().
    void finish();
    // Gives the file up without waiting: pieces not yet written are dropped
    // and, after the piece being written, what was written is removed
    // (unless finished() came). Nothing is told after it.
    void discard();

    // Bytes handed over and not yet heard written.
    qint64 waiting() const { return m_waiting; }
    const QString& path() const { return m_path; }

signals:
    void wrote(qint64 bytes);
    void finished();
    // The system's error of the step that failed (EEXIST: something was there).
    void failed(int error);

private:
    // Runs on the writer's thread.
    void write(const QByteArray& piece);
    void close();
    void fail(int error);
    void removeUnfinished();

    QString m_path;
    QThreadPool m_thread;  // one thread: the pieces are written in the order they came
    std::atomic_bool m_stopped{false};
    qint64 m_waiting = 0;
    // Touched on the writer's thread only (and after it ended).
    int m_descriptor = -1;
    bool m_made = false;
    bool m_broken = false;
    bool m_complete = false;
};

} // namespace Platform
