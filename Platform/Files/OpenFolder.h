#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <vector>

namespace Platform {

// A folder held open by its descriptor, for work that goes down a tree one
// name at a time (openat, fstatat, unlinkat) and so never through a link, nor
// into a folder put in the place of the one that was looked at. Closed when
// it goes.
class OpenFolder {
public:
    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(OpenFolder&& other) noexcept;
    OpenFolder& operator=(OpenFolder&& other) noexcept;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // The folder at a path; links on the way to it and at its end are
    // followed: the path is its caller's to judge.
    static OpenFolder path(const QByteArray& path);
    // The folder of that name in an open folder, never through a link: a
    // link in its place fails with ELOOP, anything else but a folder with
    // ENOTDIR.
    static OpenFolder at(int folder, const QByteArray& name);
    // The folder at a path of names below an open folder, never through a
    // link on the way nor out of it: a link anywhere on the way fails with
    // ELOOP, a ".." that would lead out with EXDEV. The kernel looks down the
    // whole path at once where it can (openat2), else one name at a time.
    static OpenFolder below(int folder, const QByteArray& path);
    // The folder a path's last name lies in, found as path() finds it, and
    // that name: for work on the entry itself, whatever it is. A path whose
    // last name is "." or ".." (or none) fails with EINVAL.
    static OpenFolder holding(const QByteArray& path, QByteArray* name);

    bool isOpen() const { return m_fd >= 0; }
    // The system's error when it could not be opened.
    int error() const { return m_error; }
    int fd() const { return m_fd; }
    // What the system said of the folder opened, as it was opened.
    const struct stat& seen() const { return m_seen; }
    // Whether it is the very folder (device and inode) once seen as `entry`.
    bool is(const struct stat& entry) const;

    // Opens a name in an open folder as `flags` ask, without moving its
    // access time where the system lets us (the user's own entries): a copy
    // or a move that reads the user's files leaves their dates as they were.
    static int openQuietly(int folder, const char* name, int flags);

    // The path of a name in the folder at `folder`, for telling it.
    static QByteArray joined(const QByteArray& folder, const QByteArray& name);

    // The names in it, without "." and "..", in byte order: 0, or the
    // system's error. Read whole before anything is done with them.
    int names(std::vector<QByteArray>& names) const;

private:
    explicit OpenFolder(int fd);

    int m_fd = -1;
    int m_error = 0;
    struct stat m_seen {};
};

} // namespace Platform
