#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

namespace Photrel {

// Hands out output names for the conversions of one run, so that two
// parallel conversions never pick the same name. Names count with a hyphen:
// photo.jpg, photo-2.jpg, photo-3.jpg, ...
class NameReserver {
public:
    // A free name in the folder, recorded as taken. Never the source file,
    // never a name this reserver handed out before (both compared without
    // regard to case), never an existing file unless it is the picture's own
    // last output, which may then be written over.
    QUrl claim(const QString& baseName, const QString& extension, const QUrl& folder,
               const std::optional<QUrl>& lastOutput = std::nullopt, const std::optional<QUrl>& source = std::nullopt);

private:
    QMutex m_lock;
    QSet<QString> m_claimed;
};

} // namespace Photrel
