#include "Platform/Image/ReadAheadSource.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform {
namespace {

// What one source reads with; owned by the source's object, so it lives as
// long as any picture that still reads from it.
struct Reader {
    QFile file;
    QByteArray ahead;
    qint64 aheadAt = 0;  // the file offset of ahead's first byte
    qint64 position = 0; // where the loader reads next

    gint64 read(void* into, gint64 length)
    {
        if (length <= 0)
            return 0;
        const qint64 held = aheadAt + ahead.size();
        if (position < aheadAt || position >= held) {
            if (!file.seek(position))
                return -1;
            if (length >= ReadAheadSource::block) {
                const qint64 direct = file.read(static_cast<char*>(into), length);
                if (direct > 0)
                    position += direct;
                return direct;
            }
            ahead.resize(ReadAheadSource::block);
            const qint64 got = file.read(ahead.data(), ReadAheadSource::block);
            if (got <= 0) {
                ahead.clear();
                return got;
            }
            ahead.resize(got);
            aheadAt = position;
        }
        const qint64 from = position - aheadAt;
        const qint64 count = std::min<qint64>(length, ahead.size() - from);
        std::memcpy(into, ahead.constData() + from, size_t(count));
        position += count;
        return count;
    }

    gint64 seek(gint64 offset, int whence)
    {
        qint64 to = -1;
        if (whence == SEEK_SET)
            to = offset;
        else if (whence == SEEK_CUR)
            to = position + offset;
        else if (whence == SEEK_END)
            to = file.size() + offset;
        if (to < 0)
            return -1;
        position = to;
        return to;
    }
};

gint64 readSignal(VipsSourceCustom*, void* into, gint64 length, gpointer reader)
{
    return static_cast<Reader*>(reader)->read(into, length);
}

gint64 seekSignal(VipsSourceCustom*, gint64 offset, int whence, gpointer reader)
{
    return static_cast<Reader*>(reader)->seek(offset, whence);
}

void dropReader(gpointer reader) { delete static_cast<Reader*>(reader); }

} // namespace

std::optional<vips::VSource> ReadAheadSource::open(const QString& path)
{
    auto* reader = new Reader;
    reader->file.setFileName(path);
    if (!reader->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        delete reader;
        return std::nullopt;
    }
    VipsSourceCustom* custom = vips_source_custom_new();
    g_object_set_data_full(G_OBJECT(custom), "kesp-reader", reader, dropReader);
    g_signal_connect(custom, "read", G_CALLBACK(readSignal), reader);
    g_signal_connect(custom, "seek", G_CALLBACK(seekSignal), reader);
    return vips::VSource(VIPS_SOURCE(custom));
}

} // namespace Platform
