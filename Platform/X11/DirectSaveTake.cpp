#include "Platform/X11/DirectSaveTake.h"

#include "Platform/Files/FolderArrivals.h"
#include "Platform/Files/FolderListing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform::X11 {
namespace {

// Names looked at, however busy the machine, before the clock is: a set
// of a few files is looked over at once, in the turn that asks.
constexpr int kNamesAtLeast = 64;

} // namespace

DirectSaveTake::DirectSaveTake(const QString& folder, const FolderArrivals* arrivals, Taking taking, bool refuseLinked)
    : m_dir(folder), m_arrivals(arrivals), m_taking(taking), m_refuseLinked(refuseLinked),
      m_opened(OpenFolder::path(QFile::encodeName(folder)))
{
    if (m_taking == Taking::none)
        namesLooked();
    else if (!m_arrivals)
        startListing(QString(), Stage::listing);
}

DirectSaveTake::~DirectSaveTake() = default;

bool DirectSaveTake::isInterim(const QString& name)
{
    if (name.startsWith(u'.') || name.endsWith(u'~'))
        return true;
    static const QStringList interim{QStringLiteral("part"), QStringLiteral("partial"), QStringLiteral("crdownload"),
                                     QStringLiteral("download"), QStringLiteral("tmp"), QStringLiteral("temp")};
    return interim.contains(QFileInfo(name).suffix().toLower());
}

std::optional<DirectSaveTake::Outcome> DirectSaveTake::lookFor(qint64 nanoseconds)
{
    QElapsedTimer spent;
    spent.start();
    for (int steps = 0; m_stage != Stage::over; ++steps) {
        const qint64 left = nanoseconds - spent.nsecsElapsed();
        const bool byName = m_stage == Stage::names || m_stage == Stage::unlinking;
        if (left <= 0 && (steps >= kNamesAtLeast || !byName))
            return std::nullopt;
        step(left);
    }
    return std::exchange(m_outcome, std::nullopt);
}

void DirectSaveTake::step(qint64 nanoseconds)
{
    switch (m_stage) {
    case Stage::names:
        lookAtNext();
        return;
    case Stage::unlinking:
        unlinkNext();
        return;
    case Stage::over:
        return;
    default:
        break;
    }
    if (m_listing && m_listing->isReading()) {
        m_listing->readFor(nanoseconds);
        return;
    }
    m_listing.reset();
    switch (m_stage) {
    case Stage::listing:
        m_stage = Stage::names;
        break;
    case Stage::inside:
        // A folder with no file in it is none the source saved (another
        // program may make and remove one there).
        m_stage = m_insideFiles > 0 ? Stage::unlinking : Stage::names;
        m_nextLinked = 0;
        break;
    case Stage::unnamed:
        end(m_unnamed ? Ending::unnamed : Ending::taken);
        break;
    case Stage::linkedAtTop:
        end(m_linked ? Ending::linked : Ending::none);
        break;
    default:
        break;
    }
}

void DirectSaveTake::lookAtNext()
{
    QString name;
    if (m_arrivals) {
        name = m_arrivals->writtenAfter(m_last);
    } else {
        const auto next = m_listed.upper_bound(m_last);
        if (next != m_listed.cend())
            name = *next;
    }
    if (name.isEmpty()) {
        namesLooked();
        return;
    }
    m_last = name;
    struct stat st {};
    const QByteArray encoded = QFile::encodeName(name);
    if (!m_opened.isOpen() || ::fstatat(m_opened.fd(), encoded.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISREG(st.st_mode)) {
        if (st.st_nlink > 1) {
            ::unlinkat(m_opened.fd(), encoded.constData(), 0);
            m_linked = true;
            return;
        }
        present(name, st.st_size == 0);
    } else if (S_ISDIR(st.st_mode)) {
        m_inside = name;
        m_insideSize = qint64(st.st_size);
        m_insideFiles = 0;
        m_insideLinked = false;
        m_namesInside.clear();
        m_linkedInside.clear();
        startListing(name, Stage::inside);
    }
}

void DirectSaveTake::unlinkNext()
{
    if (m_nextLinked == m_linkedInside.size()) {
        if (m_insideLinked)
            m_linked = true;
        else
            present(m_inside, m_insideSize == 0);
        m_stage = Stage::names;
        return;
    }
    const Linked& file = m_linkedInside[m_nextLinked++];
    if (m_namesInside.value(file.file) >= file.names)
        return;
    const QString parent = file.path.left(file.path.lastIndexOf(u'/'));
    const OpenFolder folder = OpenFolder::below(m_opened.fd(), QFile::encodeName(parent));
    if (folder.isOpen())
        ::unlinkat(folder.fd(), file.name.constData(), 0);
    m_insideLinked = true;
}

void DirectSaveTake::present(const QString& name, bool empty)
{
    // Every file the source wrote, at the place we named and beside it (the
    // folder is the receipt's alone), leaving out hidden and partial names
    // unless nothing else is there after a long quiet. An empty file may be
    // one made first and written after; one open may be being written
    // (whether an open was to write is told at its close).
    if (isInterim(name)) {
        if (m_taking == Taking::whatever)
            m_interim.append(QUrl::fromLocalFile(m_dir.filePath(name)));
        return;
    }
    if (m_taking == Taking::finished && (empty || (m_arrivals && m_arrivals->isOpen(name))))
        m_doubtful = true;
    if (!m_doubtful)
        m_chosen.append(QUrl::fromLocalFile(m_dir.filePath(name)));
}

void DirectSaveTake::namesLooked()
{
    if (m_chosen.isEmpty() && m_taking == Taking::whatever)
        m_chosen = std::move(m_interim);
    // A file still being written, or a folder still being read, means the
    // source has not finished the set.
    if (m_taking == Taking::finished &&
        (m_doubtful || (m_arrivals && (m_arrivals->isWriting() || m_arrivals->isReading() || m_arrivals->isBehind()))))
        m_chosen.clear();
    if (!m_chosen.isEmpty()) {
        // Rather than the others alone, as if they were all.
        startListing(QString(), Stage::unnamed);
    } else if (m_linked) {
        end(Ending::linked);
    } else if (m_refuseLinked) {
        // A file that already has another name is not one being written.
        startListing(QString(), Stage::linkedAtTop);
    } else {
        end(Ending::none);
    }
}

void DirectSaveTake::end(Ending ending)
{
    m_outcome = Outcome{ending, ending == Ending::taken ? std::move(m_chosen) : QList<QUrl>()};
    m_stage = Stage::over;
}

void DirectSaveTake::startListing(const QString& path, Stage stage)
{
    m_stage = stage;
    m_listing = std::make_unique<FolderListing>(
        m_opened.fd(),
        FolderListing::Told{
            [](const QString&, int) { return true; },
            [this](const QString&) {
                // A folder inside that cannot be listed ends its walk: what
                // was not seen is not counted.
                if (m_stage == Stage::inside)
                    m_listing->clear();
            },
            [this](const QString& found, int folder, const QByteArray& name, const struct stat& st) {
                switch (m_stage) {
                case Stage::listing:
                    m_listed.insert(found);
                    break;
                case Stage::inside:
                    if (S_ISDIR(st.st_mode)) {
                        m_listing->add(found);
                    } else if (S_ISREG(st.st_mode)) {
                        ++m_insideFiles;
                        if (st.st_nlink > 1) {
                            const QPair<dev_t, ino_t> file{st.st_dev, st.st_ino};
                            ++m_namesInside[file];
                            m_linkedInside.push_back({found, name, file, st.st_nlink});
                        }
                    }
                    break;
                case Stage::unnamed:
                    // The system's names are bytes, but what is handed over
                    // is named as text.
                    if (QFile::encodeName(found) != name && !isInterim(found)) {
                        m_unnamed = true;
                        m_listing->clear();
                    }
                    break;
                case Stage::linkedAtTop:
                    if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
                        ::unlinkat(folder, name.constData(), 0);
                        m_linked = true;
                    }
                    break;
                default:
                    break;
                }
            },
            [](const QString&) {}});
    m_listing->add(path);
}

} // namespace Platform::X11
