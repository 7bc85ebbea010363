#include "Platform/Files/PartialFile.h"

#include <atomic>

#include "Platform/Files/Descriptor.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/ProcessStat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUuid>

#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(partialLog, "kesp.partials")

namespace Platform {
namespace {

// A run is known by its process id, when that process started and which boot
// of the machine it ran in, so a process id used again later is no match.
struct RunId {
    qint64 pid = 0;
    QByteArray started;
    QByteArray boot;
};

// When the process started, as text: a process id used again later starts later.
QByteArray startOf(qint64 pid)
{
    const std::optional<ProcessStat> stat = ProcessStat::of(AT_FDCWD, "/proc/" + QByteArray::number(pid));
    return stat ? QByteArray::number(stat->startTick) : QByteArray();
}

QByteArray bootId() { return Descriptor::readWhole(AT_FDCWD, "/proc/sys/kernel/random/boot_id").trimmed(); }

RunId thisRun()
{
    const qint64 pid = ::getpid();
    return {pid, startOf(pid), bootId()};
}

bool stillRunning(const RunId& run)
{
    return run.boot == bootId() && !run.started.isEmpty() && startOf(run.pid) == run.started;
}

// The hidden name PDF writing, the workbench's working folders and moves
// between disks give a file or folder: ".kesp-<16 hex digits>.part". Made
// and matched from these same pieces, so the sweep knows every name made.
constexpr QLatin1String kHiddenStart(".kesp-");
constexpr int kHiddenDigits = 16;
constexpr QLatin1String kHiddenEnd(".part");

// The hidden names the jobs give what they write before it gets its real
// name. Nothing of another name is ever removed, whatever a note says.
struct Form {
    QRegularExpression name;
    bool mayBeFolder;  // a job also writes a folder under this name
};

const QList<Form>& forms()
{
    static const QString uuid = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    static const QList<Form> all{
        // PDF writing, the workbench's working folders and moves between disks.
        {QRegularExpression(QStringLiteral("^%1[0-9a-f]{%2}%3$")
                                .arg(QRegularExpression::escape(QString(kHiddenStart)))
                                .arg(kHiddenDigits)
                                .arg(QRegularExpression::escape(QString(kHiddenEnd)))),
         true},
        // Copies and encodes beside their target: ".<name>.<12 hex>.part".
        {QRegularExpression(QStringLiteral("^\\..+\\.[0-9a-f]{12}\\.part$")), false},
        // Converted pictures and cut-outs.
        {QRegularExpression(QStringLiteral("^\\.photrel-%1\\.tmp$").arg(uuid)), false},
        // The video tool's sound and frames.
        {QRegularExpression(QStringLiteral("^\\.loopra-[0-9a-f]{32}\\.[A-Za-z0-9]{1,8}$")), false},
        // The shelf's copies (a file or a folder), unpacked archives and zips.
        {QRegularExpression(QStringLiteral("^\\.holdra-%1$").arg(uuid)), true},
        {QRegularExpression(QStringLiteral("^\\.holdra-%1\\.zip$").arg(uuid)), false},
    };
    return all;
}

const Form* formOf(const QString& path)
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return nullptr;
    const QString name = QFileInfo(path).fileName();
    for (const Form& form : forms()) {
        if (form.name.match(name).hasMatch())
            return &form;
    }
    return nullptr;
}

enum class FolderRule {
    // The path came from a note: the folder it lies in must be the user's too.
    usersOwn,
    // The path is this run's own, kept in memory since it was made.
    any,
};

// Removes a partial: a name of a job's form, a regular file (or a folder
// where the form has one) that the user owns, never through a link. A folder
// goes with all it holds, until `stop` says otherwise.
bool removePartial(const QString& path, FolderRule rule, const Leftover::Stop& stop = {})
{
    const Form* form = formOf(path);
    if (!form)
        return false;
    const QFileInfo info(path);
    const int parent = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    bool removed = false;
    struct stat folder {};
    struct stat st {};
    const QByteArray name = QFile::encodeName(info.fileName());
    if (::fstat(parent, &folder) == 0 && (rule == FolderRule::any || folder.st_uid == ::getuid())
        && ::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == ::getuid()) {
        if (S_ISREG(st.st_mode))
            removed = ::unlinkat(parent, name.constData(), 0) == 0;
        else if (S_ISDIR(st.st_mode) && form->mayBeFolder)
            removed = Leftover::removeAt(parent, name.constData(), stop);
    }
    ::close(parent);
    return removed;
}

// A folder of the user's own, not a link, that nobody else may write into.
// One of ours that others may write into (made under a permissive umask) is
// closed first; one of another user's is never taken.
bool isOwnClosedFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid();
    if (own && (st.st_mode & 022) != 0)
        own = ::fchmod(fd, st.st_mode & 07755) == 0;
    ::close(fd);
    return own;
}

// The journal folder, made when missing, or nothing when it is not safe to
// use: a journal that another user can write into (a shared state folder)
// could name any file of ours for the sweep.
QString usableJournal(const QString& folder)
{
    const QString parent = QFileInfo(folder).path();
    const QString grandparent = QFileInfo(parent).path();
    if (!QFileInfo::exists(grandparent) && !QDir().mkpath(grandparent))
        return {};
    for (const QString& path : {parent, folder}) {
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    if (!isOwnClosedFolder(parent) || !isOwnClosedFolder(folder)) {
        qCWarning(partialLog, "The journal of partial files in %s is not used: it is not this user's own",
                  qPrintable(folder));
        return {};
    }
    return folder;
}

// A note is a small regular file of the user's; anything else in its place
// is never opened (a pipe would block the read).
QByteArray readNote(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) {
        text.resize(4096);
        const ssize_t got = ::read(fd, text.data(), text.size());
        text.resize(got > 0 ? got : 0);
    }
    ::close(fd);
    return text.trimmed();
}

struct Note {
    QString file;
    QString partial;
    RunId run;
};

Note readNoteAt(const QString& file)
{
    Note note;
    note.file = file;
    const QJsonObject object = QJsonDocument::fromJson(readNote(file)).object();
    note.partial = object.value(QStringLiteral("path")).toString();
    note.run.pid = object.value(QStringLiteral("pid")).toInteger();
    note.run.started = object.value(QStringLiteral("started")).toString().toUtf8();
    note.run.boot = object.value(QStringLiteral("boot")).toString().toUtf8();
    return note;
}

// A note's file is named after the run that wrote it: "<pid>-<uuid>.json".
QString namePrefixOf(qint64 pid) { return QString::number(pid) + u'-'; }

// Removes the partials of the notes that `named` picks by their file's name
// and `wanted` by what they say, and their notes. Each note is read only
// when its turn comes, and `stop` is asked before each: a stopped sweep
// leaves the rest, and the note of a partial it may have left half removed,
// for the next one.
QStringList removeWhere(const std::function<bool(const QString& name)>& named,
                        const std::function<bool(const Note&)>& wanted, const Leftover::Stop& stop = {})
{
    QStringList removed;
    const QString journal = usableJournal(PartialFile::journalFolder());
    if (journal.isEmpty())
        return removed;
    const QDir folder(journal);
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (stop && stop())
            break;
        if (!named(name))
            continue;
        const Note note = readNoteAt(folder.filePath(name));
        if (!wanted(note))
            continue;
        if (removePartial(note.partial, FolderRule::usersOwn, stop))
            removed << note.partial;
        if (stop && stop())
            break;
        QFile::remove(note.file);
    }
    return removed;
}

} // namespace

QString PartialFile::journalFolder() { return QDir(Paths::stateHome()).filePath(QStringLiteral("kesp/partials")); }

PartialFile::PartialFile(const QString& path)
    : PartialFile(path, journalFolder())
{
}

PartialFile::PartialFile(const QString& path, const QString& journal)
    : m_path(QDir::cleanPath(path))
{
    if (!formOf(m_path)) {
        qCWarning(partialLog, "%s is not a name a job gives its partial files; it is not noted", qPrintable(m_path));
        return;
    }
    const QString folder = usableJournal(journal);
    if (folder.isEmpty()) {
        qCWarning(partialLog, "The journal of partial files can't be used in %s", qPrintable(journal));
        return;
    }
    const RunId run = thisRun();
    const QString note = QDir(folder).filePath(namePrefixOf(run.pid) + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                               + QStringLiteral(".json"));
    QJsonObject object;
    object.insert(QStringLiteral("path"), m_path);
    object.insert(QStringLiteral("pid"), run.pid);
    object.insert(QStringLiteral("started"), QString::fromUtf8(run.started));
    object.insert(QStringLiteral("boot"), QString::fromUtf8(run.boot));
    // Written in one go and not synced: a note has to outlive a kill, not a
    // power cut (the partial it names is not synced either), and a sync
    // held every conversion up by tens of milliseconds on a busy disk. A
    // note read half-written does not parse, and the sweep drops it.
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QFile file(note);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size() || !file.flush()) {
        qCWarning(partialLog, "A partial file couldn't be noted in the journal: %s", qPrintable(file.errorString()));
        if (file.isOpen())
            file.remove();
        return;
    }
    m_note = note;
}

PartialFile::~PartialFile()
{
    if (!m_path.isEmpty())
        removePartial(m_path, FolderRule::any);
    if (!m_note.isEmpty())
        QFile::remove(m_note);
}

void PartialFile::release()
{
    if (!m_note.isEmpty())
        QFile::remove(m_note);
    m_note.clear();
    m_path.clear();
}

bool PartialFile::withdrawn() const { return !m_note.isEmpty() && !NoReplace::taken(m_note); }

QString PartialFile::hiddenPathIn(const QString& folder)
{
    const QString digits =
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), kHiddenDigits, 16, QLatin1Char('0'));
    return QDir(folder).filePath(QString(kHiddenStart) + digits + kHiddenEnd);
}

QStringList PartialFile::sweep(const std::function<bool()>& stop)
{
    // This run's own notes are never the sweep's, whatever they say: one
    // being written while the sweep reads it would say nothing yet.
    const QString own = namePrefixOf(::getpid());
    return removeWhere([&](const QString& name) { return !name.startsWith(own); },
                       [](const Note& note) { return !stillRunning(note.run); }, stop);
}

namespace {
// Set once, when the process quits; never cleared.
std::atomic_bool runQuitting{false};
} // namespace

bool PartialFile::quitting() { return runQuitting.load(); }

QStringList PartialFile::removeOwn()
{
    runQuitting.store(true);
    const RunId run = thisRun();
    // Only the notes named after this run are read: a journal full of other
    // runs' notes holds a quit up no longer than its listing.
    return removeWhere([own = namePrefixOf(run.pid)](const QString& name) { return name.startsWith(own); },
                       [&](const Note& note) {
                           return note.run.pid == run.pid && note.run.started == run.started
                                  && note.run.boot == run.boot;
                       });
}

} // namespace Platform
