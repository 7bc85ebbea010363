#pragma once

#include <QDateTime>
#include <QString>

namespace Relabo {

// A moment told relative to now in words ("5 minutes ago", "yesterday",
// "in 2 hours", "last week"), the way the undo button's help speaks of the
// last rename. Qt has no such formatter; this covers seconds to years.
struct RelativeDate {
    static QString text(const QDateTime& moment, const QDateTime& now);
};

} // namespace Relabo
