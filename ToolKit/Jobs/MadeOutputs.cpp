#include "ToolKit/Jobs/MadeOutputs.h"

#include "Platform/Files/FileUrl.h"
#include "Platform/Files/OpenFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace ToolKit {
namespace {

// The watch open on this thread: each job runs on one worker thread, and no
// other thread may hear what it publishes.
thread_local MadeOutputs::Watch* t_watch = nullptr;

QByteArray withoutSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

MadeOutputs::Watch::Watch()
    : m_outer(std::exchange(t_watch, this))
{
}

MadeOutputs::Watch::~Watch() { t_watch = m_outer; }

MadeOutputs MadeOutputs::Watch::take() { return std::exchange(m_gathered, MadeOutputs()); }

void MadeOutputs::tell(const QByteArray& path, const Platform::WrittenTree& tree)
{
    if (t_watch)
        t_watch->m_gathered.m_outputs.insert(withoutSlash(path), tree);
}

void MadeOutputs::tellNamed(const QByteArray& path, const std::optional<Platform::EntryStamp>& before,
                            const Platform::WrittenTree* inside)
{
    if (!t_watch)
        return;
    Platform::WrittenTree tree;
    if (inside)
        tree.take(*inside);
    else
        tree.setTopOnly(true);
    if (before) {
        QByteArray name;
        const Platform::OpenFolder above = Platform::OpenFolder::holding(path, &name);
        struct stat now {};
        const bool same = above.isOpen() && ::fstatat(above.fd(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
                          && (before->unchanged(now) || before->differsInChangeTimeAlone(now));
        tree.note(QByteArray(), same ? now : before->seen());
    }
    tell(path, tree);
}

const Platform::WrittenTree* MadeOutputs::of(const QUrl& output) const
{
    const auto found = m_outputs.constFind(Platform::FileUrl::path(output));
    return found == m_outputs.constEnd() ? nullptr : &*found;
}

} // namespace ToolKit
