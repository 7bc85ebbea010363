#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <variant>

namespace Leafrin {

// Typed page choices ("1-3, 7, 10-12") read against a document's page count,
// and clicked pages written back as such text. Stateless; any thread.
struct PageRanges {
    // A closed range of 1-based page numbers, lower end first.
    struct Range {
        int lower = 1;
        int upper = 1;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // Why typed text could not be read; only the first problem is kept.
    class Problem {
    public:
        enum class Kind { unreadable, beyondEnd, backwards, empty, startsAtOne };

        static Problem unreadable(const QString& item) { return Problem(Kind::unreadable, item); }
        static Problem beyondEnd(int page, int pageCount) { return Problem(Kind::beyondEnd, {}, page, pageCount); }
        static Problem backwards(const QString& item) { return Problem(Kind::backwards, item); }
        static Problem empty() { return Problem(Kind::empty); }
        static Problem startsAtOne() { return Problem(Kind::startsAtOne); }

        Kind kind() const { return m_kind; }
        // The offending item, normalised and trimmed (unreadable, backwards).
        QString item() const { return m_item; }
        int page() const { return m_page; }
        int pageCount() const { return m_pageCount; }
        // The sentence shown under the field.
        QString message() const;

        friend bool operator==(const Problem&, const Problem&) = default;

    private:
        explicit Problem(Kind kind, QString item = {}, int page = 0, int pageCount = 0)
            : m_kind(kind), m_item(std::move(item)), m_page(page), m_pageCount(pageCount)
        {
        }
        Kind m_kind;
        QString m_item;
        int m_page;
        int m_pageCount;
    };

    using Parsed = std::variant<QList<Range>, Problem>;

    // The ranges in typed order (overlaps and repeats kept), or the first problem.
    static Parsed parse(const QString& text, int pageCount);
    // Every range's pages in order, each range ascending, repeats kept.
    static QList<int> pages(const QList<Range>& ranges);
    // Compact text for a set of pages: "1-3, 7, 10-12"; empty for none.
    static QString text(const QSet<int>& pages);
};

} // namespace Leafrin
