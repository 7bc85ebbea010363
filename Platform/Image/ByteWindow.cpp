/*
 * Serves bytes by offset from memory or a file. Lookups go through from(), which slices memory
 * directly and keeps one buffer for files. A refill overwrites that buffer, so views returned
 * earlier must not be used after it.
 */
#include "Platform/Image/ByteWindow.h"

#include "Platform/Files/Descriptor.h"

#include <QFile>

#include <algorithm>

namespace Platform {

ByteWindow::ByteWindow(QByteArrayView bytes)
    : m_memory(bytes)
    , m_size(bytes.size())
{
}

ByteWindow::ByteWindow(QFile& file, qint64 span)
    : m_file(&file)
    , m_size(std::max<qint64>(file.size(), 0))
    , m_span(std::max<qint64>(span, 1))
{
}

ByteWindow::ByteWindow(int descriptor, qint64 size, qint64 span)
    : m_descriptor(descriptor)
    , m_size(std::max<qint64>(size, 0))
    , m_span(std::max<qint64>(span, 1))
{
}

QByteArrayView ByteWindow::from(qint64 offset, qint64 need)
{
    if (offset < 0 || offset >= m_size)
        return {};
    // Near the end less than `need` is enough: size 100, offset 90, need 20 gives 10.
    const qint64 wanted = std::min(std::max<qint64>(need, 1), m_size - offset);
    if (!m_file && m_descriptor < 0)
        return m_memory.sliced(offset);
    const qint64 held = m_buffer.size();
    if (offset >= m_start && offset + wanted <= m_start + held)
        return QByteArrayView(m_buffer).sliced(offset - m_start);
    const qint64 length = std::min(std::max(m_span, wanted), m_size - offset);
    m_buffer.resize(length);
    m_start = offset;
    const qint64 read = m_file ? (m_file->seek(offset) ? m_file->read(m_buffer.data(), length) : -1)
                               : Descriptor::readAt(m_descriptor, m_buffer.data(), length, offset);
    // A short read will do if it covers `wanted`; otherwise the emptied buffer matches no later
    // request.
    if (read < wanted) {
        m_buffer.clear();
        return {};
    }
    m_buffer.resize(read);
    return QByteArrayView(m_buffer);
}

int ByteWindow::at(qint64 offset)
{
    const QByteArrayView bytes = from(offset, 1);
    // Through uchar, so that byte 0xFF gives 255 and not -1.
    return bytes.isEmpty() ? -1 : static_cast<uchar>(bytes.front());
}

} // namespace Platform
