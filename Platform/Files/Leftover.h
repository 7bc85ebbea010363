#pragma once

#include <QString>

#include <functional>

namespace Platform {

// What a job made and no longer wants (a copy cut short, what a failed
// unzip had unpacked, the partial of a run that was killed): a file, a link,
// or a folder with everything in it. Such a folder may carry the mode of
// what it was made from, one that keeps even its owner from writing into it
// or searching it, which would keep what lies inside there for good: each
// folder of the user's is opened to its owner before it is emptied. No link
// is followed; links go as links.
struct Leftover {
    using Stop = std::function<bool()>;

    // Removes what is at the path (links on the way to it are followed, one
    // in its place is not). True when nothing is there any more.
    static bool remove(const QString& path);
    // The same for a path as the system's bytes, whatever their encoding.
    static bool remove(const QByteArray& path);
    // The same for a name in an open folder. `stop`, asked between entries,
    // ends the work early, leaving the rest where it is (false).
    static bool removeAt(int folder, const char* name, const Stop& stop = {});
};

} // namespace Platform
