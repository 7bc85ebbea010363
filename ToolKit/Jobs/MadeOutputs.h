#pragma once

#include "Platform/Files/WrittenTree.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <optional>

namespace ToolKit {

// What a job wrote of each output it made, as its writing steps told it
// when they wrote it: every output a job publishes (FileJobPlace::publish)
// with each entry the job itself made in it (Platform::WrittenTree). Undo
// takes back only that.
//
// The tool contract's runFileJob takes a job and its files and nothing else,
// so what publish tells reaches the runner through the thread the job runs
// on: the runner opens a Watch there for the run, and publish, on that
// thread, tells it. Publishing with no watch open (a tool's own window, a
// self-test) tells nobody.
class MadeOutputs {
public:
    class Watch;

    // Tells the watch open on this thread, if any, what was written of the
    // output at `path` (a file or folder, by the system's bytes).
    static void tell(const QByteArray& path, const Platform::WrittenTree& tree);
    // The same for an item that has just taken its name at `path`, seen as
    // `before` just before (a new name moves a file's change time and
    // nothing else), with what its writer noted in it (`inside`; none: a
    // folder known by itself alone). Whatever stands at `path` now that is
    // not that item is told as the item was, which it will never match.
    static void tellNamed(const QByteArray& path, const std::optional<Platform::EntryStamp>& before,
                          const Platform::WrittenTree* inside);

    // What was written of the output; none when nothing told of it.
    const Platform::WrittenTree* of(const QUrl& output) const;
    bool isEmpty() const { return m_outputs.isEmpty(); }

    friend bool operator==(const MadeOutputs&, const MadeOutputs&) = default;

private:
    QHash<QByteArray, Platform::WrittenTree> m_outputs;  // by path, without a trailing slash
};

// Gathers, on the thread that makes it and while it lives, what publishing
// tells. Watches nest: the innermost hears.
class MadeOutputs::Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // What was told so far; the watch starts afresh.
    MadeOutputs take();

private:
    friend class MadeOutputs;
    Watch* m_outer;
    MadeOutputs m_gathered;
};

} // namespace ToolKit
