#include "Platform/Archive/ArchiveFile.h"

#include <archive.h>

#include <unistd.h>

namespace Platform {

bool ArchiveFile::is(int descriptor)
{
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return false;
    struct archive* in = archive_read_new();
    archive_read_support_filter_all(in);
    // The formats archive managers open; not the text formats (mtree, warc),
    // which any text file may look like, nor "raw" or "empty", which every
    // file is.
    archive_read_support_format_tar(in);
    archive_read_support_format_zip(in);
    archive_read_support_format_7zip(in);
    archive_read_support_format_rar(in);
    archive_read_support_format_rar5(in);
    archive_read_support_format_cpio(in);
    archive_read_support_format_iso9660(in);
    archive_read_support_format_ar(in);
    archive_read_support_format_xar(in);
    archive_read_support_format_cab(in);
    archive_read_support_format_lha(in);
    // Opening picks the filters and the format by what the first bytes bid.
    const bool archive = archive_read_open_fd(in, descriptor, 10240) == ARCHIVE_OK;
    archive_read_free(in);
    return archive;
}

} // namespace Platform
