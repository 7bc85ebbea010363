#pragma once

#include "Leafrin/Bench/Tool.h"

#include <QList>
#include <QUrl>

namespace Leafrin {

// Sorts files that arrive by drop or chooser by their extensions; the files
// are not opened.
struct Incoming {
    struct Action {
        enum class Kind { addToMerge, open, nothing };
        Kind kind = Kind::nothing;
        QList<QUrl> urls;  // addToMerge: every kept file; open: the one PDF

        static Action addToMerge(QList<QUrl> urls) { return {Kind::addToMerge, std::move(urls)}; }
        static Action open(const QUrl& url) { return {Kind::open, {url}}; }
        static Action nothing() { return {}; }

        friend bool operator==(const Action&, const Action&) = default;
    };

    static Action action(const QList<QUrl>& urls, Tool selected);
};

} // namespace Leafrin
