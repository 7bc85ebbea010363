#include "Platform/Image/DescriptorSource.h"

#include "Platform/Image/VipsRuntime.h"

#include <QByteArray>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

std::optional<vips::VSource> DescriptorSource::open(int descriptor)
{
    struct stat st {};
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < shortestPicture)
        return std::nullopt;
    // The first bytes say which of libvips's readers it needs; fewer than
    // the shortest picture means the file was cut since it was looked at.
    char leading[16];
    const ssize_t count = ::pread(descriptor, leading, sizeof leading, 0);
    if (count < shortestPicture || !VipsRuntime::ensureStartedFor(QByteArray(leading, int(count))))
        return std::nullopt;
    // libvips's descriptor shares this one's offset, which a reader before
    // may have moved.
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    VipsSource* source = vips_source_new_from_descriptor(descriptor);
    if (!source) {
        vips_error_clear();
        return std::nullopt;
    }
    return vips::VSource(source);
}

} // namespace Platform
