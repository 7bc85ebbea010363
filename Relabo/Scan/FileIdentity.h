#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace Relabo {

// Which file a path named when it was looked at: its device and inode. A
// file swapped for another under the same name has another identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    // Made-up entries (pictures, checks) have none.
    bool known() const { return inode != 0; }
    // The identity of what the path names now, without following a final
    // link; none when nothing is there.
    static std::optional<FileIdentity> of(const QString& path);

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

} // namespace Relabo
