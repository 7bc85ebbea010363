#include "Platform/Archive/ExtractPlaces.h"

namespace Platform {
namespace {

// Enough for any honest chain of links; a loop ends here too.
constexpr int kMaxHops = 40;

QString keyOf(const QStringList& parts) { return parts.join(u'/'); }

QStringList partsOf(const QString& key) { return key.isEmpty() ? QStringList() : key.split(u'/'); }

} // namespace

QString ExtractPlaces::freeName(const QStringList& parent, const QString& name, bool folder) const
{
    // "notes.txt" goes on as "notes 2.txt"; a folder keeps its points.
    QString base = name;
    QString extension;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (!folder && dot > 0) {
        base = name.left(dot);
        extension = name.mid(dot);
    }
    for (int counter = 2;; ++counter) {
        const QString candidate = QStringLiteral("%1 %2%3").arg(base).arg(counter).arg(extension);
        if (!m_made.contains(keyOf(parent + QStringList{candidate})))
            return candidate;
    }
}

// The place of a folder named by these segments, made (as far as this plan
// knows) on first use, whether the archive names it or only an entry below it.
QStringList ExtractPlaces::folderPlace(const QStringList& parts)
{
    QStringList placed;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString name = keyOf(parts.mid(0, i + 1));
        const auto known = m_folders.constFind(name);
        if (known != m_folders.constEnd()) {
            placed = partsOf(*known);
            continue;
        }
        QStringList candidate = placed + QStringList{parts[i]};
        const auto there = m_made.constFind(keyOf(candidate));
        if (there != m_made.constEnd() && *there != Kind::folder)
            candidate = placed + QStringList{freeName(placed, parts[i], true)};
        m_made.insert(keyOf(candidate), Kind::folder);
        m_folders.insert(name, keyOf(candidate));
        placed = candidate;
    }
    return placed;
}

QStringList ExtractPlaces::place(const QStringList& parts, bool folder)
{
    if (parts.isEmpty())
        return {};
    if (folder)
        return folderPlace(parts);
    const QStringList parent = folderPlace(parts.mid(0, parts.size() - 1));
    QString name = parts.last();
    if (m_made.contains(keyOf(parent + QStringList{name})))
        name = freeName(parent, name, false);
    const QStringList placed = parent + QStringList{name};
    m_made.insert(keyOf(placed), Kind::file);
    // A hard link repeats the first file of its name.
    if (!m_files.contains(keyOf(parts)))
        m_files.insert(keyOf(parts), keyOf(placed));
    return placed;
}

std::optional<QStringList> ExtractPlaces::placeOfFile(const QStringList& parts) const
{
    const auto found = m_files.constFind(keyOf(parts));
    if (found == m_files.constEnd() || m_links.contains(*found))
        return std::nullopt;
    return partsOf(*found);
}

ExtractPlaces::Resolved ExtractPlaces::resolve(QStringList parts) const
{
    QStringList done;
    int hops = 0;
    while (!parts.isEmpty()) {
        const QString segment = parts.takeFirst();
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            if (done.isEmpty())
                return Resolved{{}, LinkFault::outside};
            done.removeLast();
            continue;
        }
        done << segment;
        const auto link = m_links.constFind(keyOf(done));
        if (link == m_links.constEnd())
            continue;
        if (++hops > kMaxHops)
            return Resolved{{}, LinkFault::loop};
        if (link->startsWith(u'/'))
            return Resolved{{}, LinkFault::outside};
        done.removeLast();
        parts = link->split(u'/', Qt::SkipEmptyParts) + parts;
    }
    return Resolved{done, std::nullopt};
}

std::optional<ExtractPlaces::LinkFault> ExtractPlaces::faultOf(const QStringList& place, const QString& target) const
{
    if (target.isEmpty())
        return LinkFault::empty;
    if (target.startsWith(u'/'))
        return LinkFault::outside;
    return resolve(place.mid(0, place.size() - 1) + target.split(u'/', Qt::SkipEmptyParts)).fault;
}

std::optional<ExtractPlaces::LinkFault> ExtractPlaces::addLink(const QStringList& place, const QString& target)
{
    m_made.insert(keyOf(place), Kind::link);
    m_links.insert(keyOf(place), target);
    return faultOf(place, target);
}

std::optional<std::pair<ExtractPlaces::LinkFault, QStringList>> ExtractPlaces::linkFault() const
{
    for (auto link = m_links.constBegin(); link != m_links.constEnd(); ++link) {
        const QStringList place = partsOf(link.key());
        if (const std::optional<LinkFault> fault = faultOf(place, *link))
            return std::pair(*fault, place);
    }
    return std::nullopt;
}

} // namespace Platform
