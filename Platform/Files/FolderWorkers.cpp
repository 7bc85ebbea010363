#include "Platform/Files/FolderWorkers.h"

#include "Platform/Archive/ArchiveFile.h"
#include "Platform/Files/Descriptor.h"
#include "Platform/Files/KernelPath.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/ProcessReads.h"
#include "Platform/Files/ProcessStat.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// How each program archive managers run to extract is told where to write
// (engrampa: tar -C, 7z -o; file-roller: 7z -o; xarchiver: tar -C, 7z -o,
// unzip -d): an option and its folder as one argument ("-oDIR"), or as the
// argument after it ("-C DIR"). GNU tar takes each "-C" from where the one
// before led; the others take one.
struct Option {
    const char* spelling;
    bool joined;    // "-CDIR"
    bool separate;  // "-C DIR"
};
struct Extractor {
    std::initializer_list<const char*> names;
    std::initializer_list<Option> options;
};
const Extractor kExtractors[] = {
    {{"tar", "gtar", "bsdtar"}, {{"-C", true, true}, {"--directory=", true, false}, {"--directory", false, true}}},
    {{"7z", "7za", "7zr", "7zz"}, {{"-o", true, false}}},
    {{"unzip"}, {{"-d", true, true}}},
};

// The folders the command line tells its program to write into, in order;
// none for a program not in the table. Options end at "--": what follows
// are names of members.
QList<QByteArray> foldersTold(const QList<QByteArray>& arguments)
{
    if (arguments.isEmpty())
        return {};
    const QByteArray program = arguments.first().mid(arguments.first().lastIndexOf('/') + 1);
    const auto extractor = std::find_if(std::begin(kExtractors), std::end(kExtractors), [&](const Extractor& each) {
        return std::any_of(each.names.begin(), each.names.end(), [&](const char* name) { return program == name; });
    });
    if (extractor == std::end(kExtractors))
        return {};
    QList<QByteArray> told;
    for (qsizetype at = 1; at < arguments.size() && arguments[at] != "--"; ++at) {
        const QByteArray& argument = arguments[at];
        for (const Option& option : extractor->options) {
            const qsizetype length = qsizetype(std::strlen(option.spelling));
            if (option.separate && argument == option.spelling && at + 1 < arguments.size()) {
                told.append(arguments[++at]);
                break;
            }
            if (option.joined && argument.size() > length && argument.startsWith(option.spelling)) {
                told.append(argument.mid(length));
                break;
            }
        }
    }
    return told;
}

// The kernel's path of an open descriptor.
QByteArray pathOf(int fd) { return Descriptor::linkAt(AT_FDCWD, Descriptor::nameOf(fd).constData()); }

// Whether a folder the process was told, resolved from its working folder
// as it resolves it (links followed), is the folder or lies in it.
bool toldTheFolder(int process, const QByteArray& folder)
{
    const QList<QByteArray> told = foldersTold(Descriptor::readWhole(process, "cmdline").split('\0'));
    if (told.isEmpty())
        return false;
    // The magic link leads to the very folder it works in, wherever that is.
    int from = ::openat(process, "cwd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool found = false;
    for (const QByteArray& each : told) {
        if (from < 0 || each.isEmpty())
            break;
        const int next = ::openat(from, each.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(from);
        from = next;
        if (from >= 0 && KernelPath::liesIn(pathOf(from), folder)) {
            found = true;
            break;
        }
    }
    if (from >= 0)
        ::close(from);
    return found;
}

// Whether the process has a file in the folder open to write.
bool writesIn(int process, const QByteArray& folder)
{
    const OpenFolder descriptors = OpenFolder::at(process, "fd");
    std::vector<QByteArray> names;
    if (descriptors.names(names) != 0)
        return false;
    for (const QByteArray& name : names) {
        const QByteArray path = Descriptor::linkAt(descriptors.fd(), name.constData());
        if (path == folder || !KernelPath::liesIn(path, folder))
            continue;
        // "flags:" is the open's flags in octal.
        const QByteArray info = Descriptor::readWhole(process, ("fdinfo/" + name).constData());
        const qsizetype at = info.indexOf("flags:");
        if (at < 0)
            continue;
        bool read = false;
        const int flags = info.mid(at + 6, info.indexOf('\n', at) - at - 6).trimmed().toInt(&read, 8);
        if (read && (flags & O_ACCMODE) != O_RDONLY)
            return true;
    }
    return false;
}

// Every byte the process has read, from a file, a pipe or anything else.
quint64 readBytes(int process) { return ProcessReads::of(process, ".").value_or(0); }

// Whether the file the process holds open under the descriptor (in its
// folder of descriptors) is still that file and an archive: read through an
// open of our own, so the process's own place in it stays where it was.
// The open and the reading may wait for as long as the file's disk or share
// takes; what the kernel knows of the file is taken as it stands, never
// asked of the share again.
bool isArchive(int descriptors, const ProcessFileReads::OpenFile& file)
{
    const int fd = OpenFolder::openQuietly(descriptors, QByteArray::number(file.descriptor).constData(),
                                           O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct statx st {};
    const bool archive = ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &st) == 0 &&
                         (st.stx_mask & STATX_TYPE) && S_ISREG(st.stx_mode) &&
                         makedev(st.stx_dev_major, st.stx_dev_minor) == file.device && st.stx_ino == file.inode &&
                         ArchiveFile::is(fd);
    ::close(fd);
    return archive;
}

bool isNumber(const QByteArray& name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::optional<FolderWorkers::Folder> FolderWorkers::madeNow(const QString& path)
{
    const OpenFolder opened = OpenFolder::path(QFile::encodeName(path));
    if (!opened.isOpen())
        return std::nullopt;
    const QByteArray resolved = pathOf(opened.fd());
    if (resolved.isEmpty())
        return std::nullopt;
    return Folder{resolved, ProcessStat::tickNow(), ::geteuid(), ::getpid()};
}

QList<FolderWorkers::Worker> FolderWorkers::look(const Folder& folder, const std::atomic_bool& stop)
{
    QList<Worker> workers;
    const OpenFolder proc = OpenFolder::path("/proc");
    // Whatever could be listed is looked at.
    std::vector<QByteArray> names;
    proc.names(names);
    const QByteArray self = QByteArray::number(folder.self);
    for (const QByteArray& name : names) {
        if (stop.load(std::memory_order_relaxed))
            break;
        if (!isNumber(name) || name == self)
            continue;
        // Most processes started before the folder was made: one small read each.
        const std::optional<ProcessStat> stat = ProcessStat::of(proc.fd(), name);
        if (!stat || stat->state == 'Z' || stat->state == 'X' || stat->startTick < folder.madeTick)
            continue;
        const OpenFolder process = OpenFolder::at(proc.fd(), name);
        if (!process.isOpen() || process.seen().st_uid != folder.user)
            continue;
        if (!KernelPath::liesIn(Descriptor::linkAt(process.fd(), "cwd"), folder.path) && !toldTheFolder(process.fd(), folder.path) &&
            !writesIn(process.fd(), folder.path))
            continue;
        workers.append({name.toLongLong(), stat->startTick, readBytes(process.fd()), stat->processorTicks});
    }
    return workers;
}

QSet<ProcessFileReads::OpenFile> FolderWorkers::Source::archives() const
{
    QSet<ProcessFileReads::OpenFile> found;
    for (auto file = archive.cbegin(); file != archive.cend(); ++file) {
        if (file.value())
            found.insert(file.key());
    }
    return found;
}

ProcessFileReads::Places FolderWorkers::Source::judged() const
{
    ProcessFileReads::Places places = reading;
    for (auto file = putOff.cbegin(); file != putOff.cend(); ++file) {
        if (file.value())
            places.insert(file.key(), *file.value());
        else
            places.remove(file.key());
    }
    return places;
}

std::optional<FolderWorkers::Source> FolderWorkers::source(const Folder& folder, qint64 pid,
                                                           const std::optional<Source>& before, BusyDevices* busy)
{
    if (pid <= 0 || pid == folder.self)
        return std::nullopt;
    const QByteArray name = QByteArray::number(pid);
    const OpenFolder proc = OpenFolder::path("/proc");
    const std::optional<ProcessStat> stat = ProcessStat::of(proc.fd(), name);
    if (!stat || stat->state == 'Z' || stat->state == 'X')
        return std::nullopt;
    const OpenFolder process = OpenFolder::at(proc.fd(), name);
    if (!process.isOpen() || process.seen().st_uid != folder.user)
        return std::nullopt;
    std::optional<ProcessFileReads::Places> reading = ProcessFileReads::of(proc.fd(), name, folder.path);
    if (!reading)
        return std::nullopt;
    Source found{pid, stat->startTick, std::move(*reading), stat->processorTicks,
                 ThreadRuns::of(process.fd()).value_or(ThreadRuns{}), {}, {}};
    const bool same = before && before->pid == pid && before->startTick == found.startTick;
    const OpenFolder descriptors = OpenFolder::at(process.fd(), "fd");
    for (auto file = found.reading.cbegin(); file != found.reading.cend(); ++file) {
        if (!same)
            continue;
        const auto told = before->archive.constFind(file.key());
        if (told != before->archive.cend()) {
            found.archive.insert(file.key(), told.value());
            continue;
        }
        // Only a file it opened since, or read on in, or one put off, is
        // read to tell: the others are nothing it did since.
        const auto was = before->reading.constFind(file.key());
        const auto putOff = before->putOff.constFind(file.key());
        if (was != before->reading.cend() && file.value() <= was.value() && putOff == before->putOff.cend())
            continue;
        // Never behind a look still reading from its disk or share: one
        // whose server stopped answering would hold this look too.
        std::optional<BusyDevices::Hold> hold;
        if (busy)
            hold.emplace(*busy, file.key().device);
        if (hold && !hold->taken()) {
            // Judged once told apart from where it stood before it was due.
            std::optional<qint64> stood;
            if (putOff != before->putOff.cend())
                stood = putOff.value();
            else if (was != before->reading.cend())
                stood = was.value();
            found.putOff.insert(file.key(), stood);
            continue;
        }
        found.archive.insert(file.key(), isArchive(descriptors.fd(), file.key()));
    }
    return found;
}

} // namespace Platform
