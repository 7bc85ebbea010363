#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QFile;

namespace Platform {

// Bytes of a file or of memory, looked at from a moving offset. A file is
// read a span at a time, never mapped: on a virtual machine the page faults
// of walking a mapping cost several times the reading, and a file cut short
// by another program while mapped would end this process.
class ByteWindow {
public:
    static constexpr qint64 defaultSpan = 64 * 1024;

    // Bytes held in memory; they must outlive the window.
    explicit ByteWindow(QByteArrayView bytes);
    // An open file, read `span` bytes at a time; it must outlive the window.
    explicit ByteWindow(QFile& file, qint64 span = defaultSpan);
    // The first `size` bytes of an open file, read `span` bytes at a time
    // wherever the descriptor stands; bytes the file no longer holds cannot
    // be read. The descriptor must outlive the window.
    ByteWindow(int descriptor, qint64 size, qint64 span = defaultSpan);

    qint64 size() const { return m_size; }

    // The bytes from `offset` on: at least `need` of them, or all that are
    // left when fewer are; more when they are at hand. Empty past the end,
    // and when the file cannot be read.
    QByteArrayView from(qint64 offset, qint64 need = 1);

    // The byte at `offset`, or -1 past the end or when it cannot be read.
    int at(qint64 offset);

private:
    QFile* m_file = nullptr;
    int m_descriptor = -1;
    QByteArrayView m_memory;
    qint64 m_size = 0;
    qint64 m_span = defaultSpan;
    QByteArray m_buffer;
    qint64 m_start = 0;  // the file offset of m_buffer's first byte
};

} // namespace Platform
