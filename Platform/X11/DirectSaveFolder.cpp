#include "Platform/X11/DirectSaveFolder.h"

#include "Platform/Files/FileCopy.h"
#include "Platform/Files/FolderArrivals.h"
#include "Platform/Files/FolderWorkersWatch.h"
#include "Platform/Files/OpenFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>

#include <algorithm>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::X11 {
namespace {

struct ReceivedEntry {
    bool regular = false;  // a regular file, not a link to one
    bool folder = false;   // a folder, not a link to one
    bool linked = false;   // a regular file with more than one name
};

ReceivedEntry lookAtEntry(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {S_ISREG(st.st_mode), S_ISDIR(st.st_mode), S_ISREG(st.st_mode) && st.st_nlink > 1};
}

// Every regular file in the tree of that name in the receiving folder, with
// the descriptor of the folder it lies in, its name there and what the
// system says of it; never through a link.
void eachFileBelow(const QString& folder, const QString& name,
                   const std::function<void(int, const QByteArray&, const struct stat&)>& each)
{
    const OpenFolder receiving = OpenFolder::path(QFile::encodeName(folder));
    if (!receiving.isOpen())
        return;
    // A folder in it that cannot be listed ends the walk: what was not seen is not told.
    const FileCopy::Failure ended = FileCopy::walk(
        {receiving.fd(), QFile::encodeName(name), QFile::encodeName(QDir(folder).filePath(name))},
        [&](int in, const struct stat&, const QByteArray& entry, const QByteArray&, const struct stat& st) {
            if (S_ISREG(st.st_mode))
                each(in, entry, st);
            return 0;
        });
    Q_UNUSED(ended);
}

// A file in the folder that has another name elsewhere could be any file of
// the user's: its name in our folder is removed (the file itself stays). In
// a folder that came, a file may have several names inside it (an archive
// keeps hard links), but none outside.
bool refuseLinked(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const ReceivedEntry entry = lookAtEntry(path);
    if (entry.linked) {
        ::unlink(QFile::encodeName(path).constData());
        return true;
    }
    if (!entry.folder)
        return false;
    QHash<QPair<dev_t, ino_t>, nlink_t> inside;
    eachFileBelow(folder, name, [&](int, const QByteArray&, const struct stat& st) {
        if (st.st_nlink > 1)
            ++inside[{st.st_dev, st.st_ino}];
    });
    bool linked = false;
    eachFileBelow(folder, name, [&](int fd, const QByteArray& file, const struct stat& st) {
        if (st.st_nlink > 1 && inside.value({st.st_dev, st.st_ino}) < st.st_nlink) {
            ::unlinkat(fd, file.constData(), 0);
            linked = true;
        }
    });
    return linked;
}

// Whether a folder in the receiving folder holds no file at all, at any depth.
bool holdsNoFile(const QString& folder, const QString& name)
{
    bool any = false;
    eachFileBelow(folder, name, [&](int, const QByteArray&, const struct stat&) { any = true; });
    return !any;
}

// Whether the folder holds a name that is not UTF-8, beside hidden and
// partial ones: the system's names are bytes, but what is handed over is
// named as text, so such a file cannot be handed on as the others are.
bool holdsUnnamed(const QString& folder, bool (*interim)(const QString&))
{
    std::vector<QByteArray> names;
    if (OpenFolder::path(QFile::encodeName(folder)).names(names) != 0)
        return false;
    return std::any_of(names.begin(), names.end(), [&](const QByteArray& name) {
        const QString decoded = QFile::decodeName(name);
        return QFile::encodeName(decoded) != name && !interim(decoded);
    });
}

QString unnamedWords()
{
    return QStringLiteral("The program saved a file whose name is not UTF-8 text, which cannot be passed on, so "
                          "none of its files were taken.");
}

QString linkedFileWords()
{
    return QStringLiteral("The program handed over a file that also has another name elsewhere on the disk, "
                          "so it was not taken.");
}

QString tooDeepWords()
{
    return QStringLiteral("The program saved a folder nested too deeply to be taken: its innermost files lie past "
                          "the longest path the system can name.");
}

QString partWords()
{
    return QStringLiteral("Only part of the files came: the program did not finish saving them in time.");
}

QString stalledWords()
{
    return QStringLiteral("The program extracting the files stopped making progress: it read nothing and did no work "
                          "for a long while (it may be waiting for an answer, or for a disk or share that stopped), "
                          "so none of its files were taken.");
}

} // namespace

DirectSaveFolder::DirectSaveFolder(const QString& folder, Scheduler* scheduler, Told told, std::optional<qint64> source)
    : m_folder(folder), m_scheduler(scheduler), m_told(std::move(told))
{
    m_arrivals = std::make_unique<FolderArrivals>(m_folder, FolderArrivals::Told{[this] { changed(); }, [this] {
                                                      if (!m_over && m_told.headway)
                                                          m_told.headway();
                                                  }});
    if (!m_arrivals->isWatching())
        m_arrivals.reset();
    // Made with the watch: a program started before it is at work for no drop of ours.
    m_workers = std::make_unique<FolderWorkersWatch>(
        m_folder, [this](const FolderWorkersWatch::Looked& found) { looked(found.atWork, found.headway); }, source);
    // A source that extracts inside itself may decode long before it
    // answers: its process is looked at from the ask, and marked where it
    // stands at the ask (FolderWorkersWatch).
    if (source) {
        lookNow();
        armLook();
    }
}

DirectSaveFolder::~DirectSaveFolder() { stop(); }

bool DirectSaveFolder::saved()
{
    if (!m_arrivals) {
        // Without a watch, whatever is there when the source says it saved.
        const QStringList names = QDir(m_folder).entryList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        if (!takeFiles(names, Taking::whatever))
            end({}, QStringLiteral("The program said it saved the file, but it is not there."));
        return true;
    }
    // What the kernel told before the answer came: a source that writes
    // first and then answers has written its files whole by now, and they
    // are taken at once when it stopped writing a moment ago; one that
    // answers first and writes on is waited for. Unless more came than the
    // kernel could tell: what was read from the folder instead is taken
    // only once nothing has been written in it for a moment.
    m_arrivals->drain();
    const double quiet = m_scheduler->clock().seconds() - m_lastChange;
    if (!m_arrivals->overflowed() && quiet >= settleSeconds && !isUnderWay() &&
        takeFiles(m_arrivals->written(), Taking::finished))
        return true;
    // A file that already has another name is not one being written.
    bool linked = false;
    for (const QString& name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        linked = refuseLinked(m_folder, name) || linked;
    if (linked) {
        end({}, linkedFileWords());
        return true;
    }
    return false;
}

void DirectSaveFolder::wait()
{
    if (m_over || !m_arrivals)
        return;
    m_waiting = true;
    armLook();
    if (!m_arrivals->written().isEmpty() || m_arrivals->isWriting() || m_arrivals->isReading()) {
        if (m_arrivals->overflowed())
            m_lastChange = m_scheduler->clock().seconds();
        armSettle(Scheduler::leftOf(settleSeconds, m_scheduler->clock().seconds() - m_lastChange));
    }
}

bool DirectSaveFolder::isInterim(const QString& name)
{
    if (name.startsWith(u'.') || name.endsWith(u'~'))
        return true;
    static const QStringList interim{QStringLiteral("part"), QStringLiteral("partial"), QStringLiteral("crdownload"),
                                     QStringLiteral("download"), QStringLiteral("tmp"), QStringLiteral("temp")};
    return interim.contains(QFileInfo(name).suffix().toLower());
}

bool DirectSaveFolder::isUnderWay() const
{
    return m_arrivals && (m_arrivals->isWriting() || m_arrivals->isReading() || m_arrivals->isBehind() || m_atWork);
}

bool DirectSaveFolder::isLooking() const { return m_workers && m_workers->isLooking(); }

bool DirectSaveFolder::takeFiles(const QStringList& names, Taking taking)
{
    const QDir folder(m_folder);
    // Regular files and folders still there, each file with no other name.
    QStringList present;
    bool linked = false;
    for (const QString& name : names) {
        // A folder with no file in it is none the source saved (another
        // program may make and remove one there).
        const ReceivedEntry entry = lookAtEntry(folder.filePath(name));
        if (!entry.regular && !(entry.folder && !holdsNoFile(m_folder, name)))
            continue;
        if (refuseLinked(m_folder, name)) {
            linked = true;
            continue;
        }
        present.append(name);
    }
    // Every file the source wrote, at the place we named and beside it (the
    // folder is this receipt's alone), leaving out hidden and partial names
    // unless nothing else is there after a long quiet.
    QStringList chosen;
    for (const QString& name : std::as_const(present))
        if (!isInterim(name))
            chosen.append(name);
    if (chosen.isEmpty() && taking == Taking::whatever)
        chosen = present;
    // An empty file may be one made first and written after; one open may
    // be being written (whether an open was to write is told at its close);
    // a file still being written, or a folder still being read, means the
    // source has not finished the set.
    const auto doubtful = [&](const QString& name) {
        return QFileInfo(folder.filePath(name)).size() == 0 || (m_arrivals && m_arrivals->isOpen(name));
    };
    if (taking == Taking::finished && ((m_arrivals && (m_arrivals->isWriting() || m_arrivals->isReading() || m_arrivals->isBehind())) ||
                                       std::any_of(chosen.begin(), chosen.end(), doubtful)))
        chosen.clear();
    std::sort(chosen.begin(), chosen.end());
    // Rather than the others alone, as if they were all.
    if (!chosen.isEmpty() && holdsUnnamed(m_folder, &DirectSaveFolder::isInterim)) {
        end({}, unnamedWords());
        return true;
    }
    if (!chosen.isEmpty()) {
        QList<QUrl> taken;
        for (const QString& name : std::as_const(chosen))
            taken.append(QUrl::fromLocalFile(folder.filePath(name)));
        end(taken, QString());
        return true;
    }
    if (linked) {
        end({}, linkedFileWords());
        return true;
    }
    return false;
}

void DirectSaveFolder::changed()
{
    if (m_over)
        return;
    ++m_changes;
    m_lastChange = m_scheduler->clock().seconds();
    if (!m_waiting)
        return;
    // The settle timer, once armed, runs on until the folder has been quiet
    // long enough; one armed for the long wait of a doubtful file is brought
    // forward, as what the change made may be finished.
    if (m_settle != 0 && m_settleDue > m_lastChange + settleSeconds) {
        m_scheduler->cancel(m_settle);
        m_settle = 0;
    }
    if (m_settle == 0)
        armSettle(settleSeconds);
}

void DirectSaveFolder::armSettle(double seconds)
{
    m_settleDue = m_scheduler->clock().seconds() + seconds;
    m_settle = m_scheduler->after(seconds, [this] {
        m_settle = 0;
        settled();
    });
}

void DirectSaveFolder::settled()
{
    if (m_over || !m_waiting)
        return;
    // What the kernel has told since counts too: a rename just done is seen.
    m_arrivals->drain();
    if (m_over)
        return;
    const double quiet = m_scheduler->clock().seconds() - m_lastChange;
    if (quiet < settleSeconds) {
        if (m_settle == 0)
            armSettle(Scheduler::leftOf(settleSeconds, quiet));
        return;
    }
    // Folders that came are still being read, or the kernel's news: the
    // end of the reading is a change, which starts the wait again.
    if (m_arrivals->isReading() || m_arrivals->isBehind())
        return;
    if (!m_arrivals->tooDeep().isEmpty()) {
        end({}, tooDeepWords());
        return;
    }
    // Nothing there yet: the next change starts the wait again.
    if (m_arrivals->written().isEmpty())
        return;
    // The program that writes the set may still be at work for it (an
    // extractor decoding a member it skips, however long it writes
    // nothing): only a look begun after the folder's last change tells that
    // it is not. Else what is there waits for the next look, before any of
    // it is walked.
    const bool fresh = m_lastLook && *m_lastLook == m_changes;
    if (!fresh || m_atWork) {
        m_choiceWaits = true;
        // One found at work is looked at again on the round once a second.
        if (!fresh)
            lookNow();
        return;
    }
    if (takeFiles(m_arrivals->written(), Taking::finished))
        return;
    // A file still being written: the source goes on, and its next change
    // starts the wait again (the limit ends one gone quiet for good).
    if (m_arrivals->isWriting())
        return;
    // What is there (a hidden or partial name, an empty file) may yet be
    // renamed or written: it is taken only once the folder has stayed quiet
    // far longer.
    if (quiet >= doubtSeconds)
        takeFiles(m_arrivals->written(), Taking::whatever);
    else if (m_settle == 0)
        armSettle(Scheduler::leftOf(doubtSeconds, quiet));
}

void DirectSaveFolder::armLook()
{
    if (m_look != 0 || m_over)
        return;
    m_look = m_scheduler->after(settleSeconds, [this] {
        m_look = 0;
        lookNow();
        armLook();
    });
}

void DirectSaveFolder::lookNow()
{
    if (m_over || !m_workers || m_workers->isLooking())
        return;
    m_lookBegun = m_changes;
    m_workers->look();
}

void DirectSaveFolder::looked(bool atWork, bool headway)
{
    ++m_looksEnded;
    if (m_over)
        return;
    m_atWork = atWork;
    m_lastLook = m_lookBegun;
    if (headway && m_told.headway)
        m_told.headway();
    if (m_over || !std::exchange(m_choiceWaits, false))
        return;
    // The choice is made again, on what the folder holds now.
    settled();
}

void DirectSaveFolder::limitPassed()
{
    if (m_over)
        return;
    // What the source ended with, doubtful or not, rather than nothing; but
    // never a part of the set as if it were all of it.
    drain();
    if (m_over)
        return;
    if (m_arrivals && !m_arrivals->tooDeep().isEmpty())
        end({}, tooDeepWords());
    else if (m_arrivals && m_atWork)
        end({}, stalledWords());
    else if (m_arrivals && !m_arrivals->written().isEmpty() && isUnderWay())
        end({}, partWords());
    else if (!m_arrivals || !takeFiles(m_arrivals->written(), Taking::whatever))
        end({}, QStringLiteral("The program said it saved the file, but it never came."));
}

void DirectSaveFolder::drain()
{
    if (m_arrivals)
        m_arrivals->drain();
}

bool DirectSaveFolder::isReading() const { return m_arrivals && (m_arrivals->isReading() || m_arrivals->isBehind()); }

void DirectSaveFolder::stop()
{
    m_over = true;
    // Nothing more is taken from the folder: its watch goes back to the user
    // now, not with the receipt on a later turn, so a great many receipts
    // ended at once never hold more than a few.
    if (m_arrivals)
        m_arrivals->stopWatching();
    if (m_settle != 0) {
        m_scheduler->cancel(m_settle);
        m_settle = 0;
    }
    if (m_look != 0) {
        m_scheduler->cancel(m_look);
        m_look = 0;
    }
}

void DirectSaveFolder::end(const QList<QUrl>& files, const QString& why)
{
    if (m_over)
        return;
    stop();
    if (const auto ended = m_told.ended)
        ended(files, why);
}

} // namespace Platform::X11
