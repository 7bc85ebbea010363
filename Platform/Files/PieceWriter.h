#pragma once

#include "Platform/Files/EntryStamp.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace Platform {

// A file that comes in pieces (another program hands it over bit by bit),
// written into a new file at the path, never over one that is there. The
// pieces are written one after another on a thread of the writer's own, so
// the caller never waits on the disk; it is told on its own thread as each
// piece is on disk, and holds no more of the file in memory than it has
// handed over and not yet heard written (waiting()). A file that fails, or
// is given up before finished() was told, is removed; one that was there
// already is left alone, and so is whatever another program put under the
// name in its place. finished() is told only while the path names the very
// file written, a regular file of one name: the folder may be another
// program's to write in too, and a file it moved away, removed or put a
// link in place of is not what was handed over.
class PieceWriter : public QObject {
    Q_OBJECT
public:
    // How a piece goes to the disk: ::write unless told (a test holds a
    // write in progress through it). Runs on the writer's thread.
    using WriteCall = std::function<ssize_t(int descriptor, const char* data, size_t size)>;
    // failed()'s word when, at the end, the path no longer names the file
    // written: it was moved away or removed, or something else stands there.
    static constexpr int notThere = 0;

    explicit PieceWriter(QString path, QObject* parent = nullptr);
    PieceWriter(QString path, WriteCall writeCall, QObject* parent = nullptr);
    // Gives the file up when finished() was not told: waits for the piece
    // being written, then removes what was written.
    ~PieceWriter() override;

    // Pieces handed over after finish() are no part of the file, and dropped.
    void append(QByteArray piece);
    // After the last piece: the file is closed, then finished() or failed().
    // Called again, nothing more happens.
    void finish();
    // Gives the file up without waiting: pieces not yet written are dropped
    // and, after the piece being written, what was written is removed
    // (unless finished() was told). Nothing is told after it, not even of
    // the piece being written when it came.
    void discard();

    // Bytes handed over and not yet heard written.
    qint64 waiting() const { return m_waiting; }
    const QString& path() const { return m_path; }

signals:
    void wrote(qint64 bytes);
    void finished();
    // The system's error of the step that failed (EEXIST: something was
    // there), or notThere.
    void failed(int error);

private:
    // Runs on the writer's thread.
    void write(const QByteArray& piece);
    void close();
    void fail(int error);
    // Closes the file and removes it unless it is to be kept.
    void closeAndRemove(bool keep);
    // Whether the path names the file written, and only it.
    bool isStillThere() const;

    QString m_path;
    WriteCall m_writeCall;
    QThreadPool m_thread;  // one thread: the pieces are written in the order they came
    std::atomic_bool m_stopped{false};
    // Touched on the caller's thread only.
    qint64 m_waiting = 0;
    bool m_toldFinished = false;
    bool m_finishing = false;
    // Touched on the writer's thread only (and after it ended).
    int m_descriptor = -1;
    // The file made, as it was when made.
    std::optional<EntryStamp> m_made;
    bool m_broken = false;
};

} // namespace Platform
