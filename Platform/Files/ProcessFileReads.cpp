/*
 * Takes a snapshot of the read positions of a process's open regular files, and compares two such
 * snapshots to tell whether reading went on between them. The snapshot lists the process's fd
 * folder, looks at what each entry leads to, and takes the flags and position from the matching
 * fdinfo entry. The three comparisons differ in which files they consider and in how they treat
 * one that the earlier snapshot lacks.
 */
#include "Platform/Files/ProcessFileReads.h"

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/KernelPath.h"
#include "Platform/Files/OpenFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace Platform {
namespace {

// A field of a descriptor's fdinfo ("pos:", "flags:"), read in the given base.
std::optional<qint64> field(const QByteArray& info, const char* name, int base)
{
    const QByteArray label = QByteArray(name) + ':';
    // The label counts only at the start of a line, so the same letters inside another field are
    // not taken for it.
    qsizetype at = info.startsWith(label) ? 0 : info.indexOf('\n' + label);
    if (at < 0)
        return std::nullopt;
    // A match after a newline skips that newline as well: in "pos:\t0\nflags:\t02" the match for
    // "flags" is at 6, and 6 + 6 + 1 = 13 is just past the colon.
    at += info[at] == '\n' ? label.size() + 1 : label.size();
    bool read = false;
    const qint64 value = info.mid(at, info.indexOf('\n', at) - at).trimmed().toLongLong(&read, base);
    return read ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<ProcessFileReads::Places> ProcessFileReads::of(int folder, const QByteArray& name,
                                                             const QByteArray& leftOut)
{
    const OpenFolder process = OpenFolder::at(folder, name);
    const OpenFolder descriptors = process.isOpen() ? OpenFolder::at(process.fd(), "fd") : OpenFolder();
    std::vector<QByteArray> names;
    if (!descriptors.isOpen() || descriptors.names(names) != 0)
        return std::nullopt;
    Places places;
    for (const QByteArray& each : names) {
        // What the descriptor holds: the link leads to the open file itself.
        // As the kernel last knew it: a share whose server stopped answering
        // is never asked, and a file's kind and number never change.
        struct statx st {};
        // A descriptor closed since the listing fails here and is passed over, without giving up
        // the others.
        if (::statx(descriptors.fd(), each.constData(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &st) != 0 ||
            !(st.stx_mask & STATX_TYPE) || !S_ISREG(st.stx_mode))
            continue;
        const QByteArray info = Descriptor::readWhole(process.fd(), ("fdinfo/" + each).constData());
        // The kernel writes the flags in octal and the position in decimal.
        const std::optional<qint64> flags = field(info, "flags", 8);
        const std::optional<qint64> pos = field(info, "pos", 10);
        // The access mode is a two-bit value, not separate bits, so it is masked before it is
        // compared. Files open for both reading and writing stay in.
        if (!flags || !pos || (*flags & O_ACCMODE) == O_WRONLY)
            continue;
        if (KernelPath::liesIn(Descriptor::linkAt(descriptors.fd(), each.constData()), leftOut))
            continue;
        places.insert({each.toInt(), makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino}, *pos);
    }
    return places;
}

bool ProcessFileReads::readOn(const Places& before, const Places& now)
{
    for (auto file = now.cbegin(); file != now.cend(); ++file) {
        // A descriptor number reused for another file has a different device or inode, so it finds
        // no earlier place and is not compared.
        const auto was = before.constFind(file.key());
        if (was != before.cend() && file.value() > was.value())
            return true;
    }
    return false;
}

bool ProcessFileReads::openedOrReadOn(const Places& before, const Places& now, const QSet<OpenFile>& among)
{
    for (const OpenFile& file : among) {
        const auto at = now.constFind(file);
        if (at == now.cend())
            continue;
        const auto was = before.constFind(file);
        // Merely being open now, at position 0 even, is enough for a file that the first look
        // lacked.
        if (was == before.cend() || at.value() > was.value())
            return true;
    }
    return false;
}

bool ProcessFileReads::readInto(const Places& before, const Places& now, const QSet<OpenFile>& among)
{
    for (const OpenFile& file : among) {
        const auto at = now.constFind(file);
        if (at == now.cend())
            continue;
        const auto was = before.constFind(file);
        // A newly opened file is measured from 0: found at 0 it does not count, found at 4096 it
        // does.
        if (at.value() > (was == before.cend() ? 0 : was.value()))
            return true;
    }
    return false;
}

} // namespace Platform
