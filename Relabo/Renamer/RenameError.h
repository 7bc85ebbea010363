#pragma once

#include <QString>
#include <QStringList>

namespace Relabo {

// What the renamer reports; errorDescription() is the text the banner shows.
struct RenameError {
    enum class Kind { sourceMissing, targetExists, duplicateTarget, failed, leftBehind };

    Kind kind = Kind::failed;
    QString path;       // sourceMissing, targetExists, duplicateTarget
    QString from;       // failed
    QString to;         // failed
    QString reason;     // failed (the system's words), leftBehind (the first error's text)
    QStringList paths;  // leftBehind: where the files that could not be put back now are

    static RenameError sourceMissing(QString path) { return {Kind::sourceMissing, std::move(path), {}, {}, {}, {}}; }
    static RenameError targetExists(QString path) { return {Kind::targetExists, std::move(path), {}, {}, {}, {}}; }
    static RenameError duplicateTarget(QString path)
    {
        return {Kind::duplicateTarget, std::move(path), {}, {}, {}, {}};
    }
    static RenameError failed(QString from, QString to, QString reason)
    {
        return {Kind::failed, {}, std::move(from), std::move(to), std::move(reason), {}};
    }
    static RenameError leftBehind(QString reason, QStringList paths)
    {
        return {Kind::leftBehind, {}, {}, {}, std::move(reason), std::move(paths)};
    }

    QString errorDescription() const;

    friend bool operator==(const RenameError&, const RenameError&) = default;
};

} // namespace Relabo
