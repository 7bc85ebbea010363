#include "Relabo/Renamer/RenameError.h"

namespace Relabo {
namespace {

// The last path component between typographic quotation marks.
QString named(const QString& path)
{
    return QStringLiteral("\u201C") + path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty) +
           QStringLiteral("\u201D");
}

} // namespace

QString RenameError::errorDescription() const
{
    switch (kind) {
    case Kind::sourceMissing:
        return named(path) + QStringLiteral(" is no longer there. It may have been moved or renamed in the meantime.");
    case Kind::targetExists:
        return QStringLiteral("There is already a file called ") + named(path) + QStringLiteral(" in that folder.");
    case Kind::duplicateTarget:
        return QStringLiteral("Two files would both be called ") + named(path) + QStringLiteral(".");
    case Kind::failed:
        return named(from) + QStringLiteral(" couldn't be renamed to ") + named(to) + QStringLiteral(": ") + reason +
               QStringLiteral(".");
    case Kind::leftBehind:
        return reason + QStringLiteral(" Putting the earlier names back also failed for ") +
               QString::number(paths.size()) + (paths.size() == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
               QStringLiteral(", now at: ") + paths.join(QStringLiteral(", ")) + QStringLiteral(".");
    }
    return {};
}

} // namespace Relabo
