#include "Catch/Catcher/JobUndo.h"

#include "Catch/Catcher/LocalPath.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/Trash.h"

namespace Catch {

QList<QUrl> JobUndo::undo(const ToolKit::FileJobResult& result, const JobFootprint& footprint)
{
    QList<QUrl> left;
    if (!result.moved.isEmpty()) {
        for (auto entry = result.moved.constBegin(); entry != result.moved.constEnd(); ++entry) {
            const QString from = localPath(entry.key());
            const QString to = localPath(entry.value());
            // Moving never replaces: a taken old place leaves the file where
            // it is. What lies in the bin goes back through the bin, which
            // takes its record away with it. A move goes back by the bytes
            // the URLs hold, so a name that is not UTF-8 comes back as it was.
            const bool back = !from.isEmpty() && !to.isEmpty()
                              && (Platform::Trash::holds(from)
                                      ? Platform::Trash::restore(from, to)
                                      : Platform::NoReplace::move(Platform::FileUrl::path(entry.key()),
                                                                  Platform::FileUrl::path(entry.value())));
            if (!back)
                left.append(entry.key());
        }
        return left;
    }
    // A made file goes to the bin by the bytes its URL holds too: taken by
    // its name as text, one whose name is not UTF-8 would not be found, and
    // would be counted as gone while it stays.
    for (const QUrl& file : result.files) {
        if (!footprint.made(file))
            continue;  // an input, or something that was there before: not the job's to take away
        const QByteArray path = Platform::FileUrl::path(file);
        if (!Platform::NoReplace::taken(path))
            continue;  // already gone
        if (!Platform::Trash::move(path))
            left.append(file);
    }
    return left;
}

} // namespace Catch
