#pragma once

// A share of the test's own, served by a process of its own through the
// kernel's FUSE device (no library): one file, "held", of `size` bytes,
// each byte 'k'. stop() holds its server still (SIGSTOP), as a server that
// went away: whatever then asks the share for more than the kernel already
// knows waits until goOn(), and asked() tells that it does. Needs the right
// to mount (root).
#include <QByteArray>
#include <QString>

#include <linux/fuse.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

class StalledShare {
public:
    static constexpr quint64 heldInode = 2;

    // Mounts the share at the folder (which exists); false when it could not be.
    bool mount(const QString& folder, qint64 size = 1 << 20)
    {
        m_folder = folder.toLocal8Bit();
        m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_device < 0)
            return false;
        // Mounted first: the device reads nothing before. The kernel's
        // first request, its greeting, waits for the server.
        const QByteArray options = "fd=" + QByteArray::number(m_device) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("kesp-test-share", m_folder.constData(), "fuse.kesp-test-share", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            end();
            return false;
        }
        m_mounted = true;
        m_server = ::fork();
        if (m_server < 0) {
            end();
            return false;
        }
        if (m_server == 0)
            serve(m_device, size);  // never returns
        return true;
    }
    QString file() const { return QString::fromLocal8Bit(m_folder) + QStringLiteral("/held"); }
    pid_t server() const { return m_server; }

    // True once the kernel shows the server stopped.
    bool stop() { return signalAndWait(SIGSTOP, WUNTRACED, true); }
    bool goOn() { return signalAndWait(SIGCONT, WCONTINUED, false); }
    // Whether a request to the share waits for its server to read it: once
    // stopped, whoever asked the share waits.
    bool asked() const
    {
        pollfd device{m_device, POLLIN, 0};
        return m_device >= 0 && ::poll(&device, 1, 0) == 1 && (device.revents & POLLIN);
    }

    ~StalledShare() { end(); }

private:
    bool signalAndWait(int signal, int options, bool stopped)
    {
        if (m_server <= 0 || ::kill(m_server, signal) != 0)
            return false;
        int status = 0;
        if (::waitpid(m_server, &status, options) != m_server)
            return false;
        return stopped ? WIFSTOPPED(status) : WIFCONTINUED(status);
    }

    void end()
    {
        // Forced: whatever still waits on the share fails now, though a
        // process forked meanwhile holds the device too (and its last close
        // of a file there would ask the share).
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_FORCE | MNT_DETACH);
        m_mounted = false;
        if (m_server > 0) {
            ::kill(m_server, SIGKILL);
            ::waitpid(m_server, nullptr, 0);
            m_server = 0;
        }
        if (m_device >= 0)
            ::close(m_device);
        m_device = -1;
    }

    // Only calls safe after fork() in a threaded program: reads and writes
    // of the device, on buffers of its own.
    [[noreturn]] static void serve(int device, qint64 size)
    {
        static char request[FUSE_MIN_READ_BUFFER + (1 << 20)];
        static char reply[sizeof(fuse_out_header) + (1 << 17)];
        for (;;) {
            const ssize_t got = ::read(device, request, sizeof request);
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT))
                continue;
            if (got < ssize_t(sizeof(fuse_in_header)))
                ::_exit(0);
            const auto* in = reinterpret_cast<const fuse_in_header*>(request);
            const char* body = request + sizeof(fuse_in_header);
            auto* out = reinterpret_cast<fuse_out_header*>(reply);
            char* data = reply + sizeof(fuse_out_header);
            size_t length = 0;
            int error = 0;
            switch (in->opcode) {
            case FUSE_INIT: {
                auto* init = reinterpret_cast<fuse_init_out*>(data);
                std::memset(init, 0, sizeof *init);
                init->major = FUSE_KERNEL_VERSION;
                init->minor = FUSE_KERNEL_MINOR_VERSION;
                init->max_readahead = 1 << 17;
                init->max_write = 1 << 17;
                init->max_background = 4;
                init->congestion_threshold = 3;
                length = sizeof *init;
                break;
            }
            case FUSE_LOOKUP:
                if (in->nodeid != FUSE_ROOT_ID || std::strcmp(body, "held") != 0) {
                    error = ENOENT;
                    break;
                }
                {
                    auto* entry = reinterpret_cast<fuse_entry_out*>(data);
                    std::memset(entry, 0, sizeof *entry);
                    entry->nodeid = heldInode;
                    entry->attr_valid = 0;
                    entry->entry_valid = 0;
                    attributes(&entry->attr, heldInode, size);
                    length = sizeof *entry;
                }
                break;
            case FUSE_GETATTR: {
                auto* attr = reinterpret_cast<fuse_attr_out*>(data);
                std::memset(attr, 0, sizeof *attr);
                attr->attr_valid = 0;
                attributes(&attr->attr, in->nodeid, size);
                length = sizeof *attr;
                break;
            }
            case FUSE_OPEN:
            case FUSE_OPENDIR: {
                auto* open = reinterpret_cast<fuse_open_out*>(data);
                std::memset(open, 0, sizeof *open);
                length = sizeof *open;
                break;
            }
            case FUSE_READ: {
                const auto* read = reinterpret_cast<const fuse_read_in*>(body);
                const qint64 from = qint64(read->offset);
                qint64 count = from >= size ? 0 : std::min<qint64>(read->size, size - from);
                count = std::min<qint64>(count, qint64(sizeof reply - sizeof(fuse_out_header)));
                if (in->nodeid != heldInode)
                    error = EISDIR;
                else {
                    std::memset(data, 'k', size_t(count));
                    length = size_t(count);
                }
                break;
            }
            case FUSE_READDIR:
                length = 0;
                break;
            case FUSE_RELEASE:
            case FUSE_RELEASEDIR:
            case FUSE_FLUSH:
                break;
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                continue;  // no answer
            case FUSE_DESTROY:
                break;
            default:
                error = ENOSYS;
                break;
            }
            out->unique = in->unique;
            out->error = -error;
            out->len = uint32_t(sizeof(fuse_out_header) + (error ? 0 : length));
            if (::write(device, reply, out->len) < 0 && errno == ENODEV)
                ::_exit(0);
        }
    }

    static void attributes(fuse_attr* attr, quint64 node, qint64 size)
    {
        std::memset(attr, 0, sizeof *attr);
        attr->ino = node;
        attr->nlink = node == FUSE_ROOT_ID ? 2 : 1;
        attr->mode = node == FUSE_ROOT_ID ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        attr->size = node == FUSE_ROOT_ID ? 0 : quint64(size);
        attr->blksize = 4096;
    }

    QByteArray m_folder;
    int m_device = -1;
    pid_t m_server = 0;
    bool m_mounted = false;
};

} // namespace TestSupport
