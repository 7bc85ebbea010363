#pragma once

#include <QList>
#include <QString>

namespace Leafrin {

// One file of a split: its name (with ".pdf") and its 1-based pages in order.
struct SplitOutput {
    QString name;
    QList<int> pages;

    friend bool operator==(const SplitOutput&, const SplitOutput&) = default;
};

} // namespace Leafrin
