#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QTimeZone>

namespace Relabo {

// What the preview knows of the world outside the list.
struct RenameContext {
    // For each folder holding listed files, the names present in it on disk,
    // folded as NameFold::fold does.
    QHash<QString, QSet<QString>> existing;
    // The folders whose file systems ignore capitals; names in every other
    // folder are compared exactly.
    QSet<QString> caseless;
    // The zone in which dates become text.
    QTimeZone timeZone = QTimeZone::systemTimeZone();
};

} // namespace Relabo
