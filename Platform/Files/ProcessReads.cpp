/*
 * Picks the "rchar:" count out of a process's io file, giving none when the label or a valid
 * number is missing.
 */
#include "Platform/Files/ProcessReads.h"

#include "Platform/Files/Descriptor.h"

namespace Platform {

std::optional<quint64> ProcessReads::of(int folder, const QByteArray& name)
{
    const QByteArray io = Descriptor::readWhole(folder, (name + "/io").constData());
    const qsizetype at = io.indexOf("rchar:");
    if (at < 0)
        return std::nullopt;
    bool read = false;
    // The 6 is the length of "rchar:". From "rchar: 4096\n" at 0, the newline at 11 leaves 5
    // characters, " 4096", to trim and convert.
    const quint64 bytes = io.mid(at + 6, io.indexOf('\n', at) - at - 6).trimmed().toULongLong(&read);
    if (!read)
        return std::nullopt;
    return bytes;
}

} // namespace Platform
