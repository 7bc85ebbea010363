#include "Platform/Files/PartialFile.h"

#include <atomic>

#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUuid>

#include <filesystem>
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

QByteArray readSmall(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096).trimmed() : QByteArray();
}

// Field 22 of /proc/<pid>/stat: the start time in clock ticks since boot.
// The command name (field 2) may hold spaces, so fields count from its ')'.
QByteArray startOf(qint64 pid)
{
    const QByteArray stat = readSmall(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

QByteArray bootId() { return readSmall(QStringLiteral("/proc/sys/kernel/random/boot_id")); }

RunId thisRun()
{
    const qint64 pid = ::getpid();
    return {pid, startOf(pid), bootId()};
}

bool stillRunning(const RunId& run)
{
    return run.boot == bootId() && !run.started.isEmpty() && startOf(run.pid) == run.started;
}

bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeAll(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), ignored);
}

// Only hidden names that a job gave are ever removed: a note that was
// tampered with cannot point the sweep at the user's own files.
bool removable(const QString& path)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path && QFileInfo(path).fileName().startsWith(u'.')
           && QFileInfo(path).fileName().size() > 2;
}

struct Note {
    QString file;
    QString partial;
    RunId run;
};

QList<Note> notes()
{
    QList<Note> found;
    const QDir folder(PartialFile::journalFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden)) {
        Note note;
        note.file = folder.filePath(name);
        const QJsonObject object = QJsonDocument::fromJson(readSmall(note.file)).object();
        note.partial = object.value(QStringLiteral("path")).toString();
        note.run.pid = object.value(QStringLiteral("pid")).toInteger();
        note.run.started = object.value(QStringLiteral("started")).toString().toUtf8();
        note.run.boot = object.value(QStringLiteral("boot")).toString().toUtf8();
        found.append(note);
    }
    return found;
}

QStringList removeWhere(const std::function<bool(const Note&)>& wanted)
{
    QStringList removed;
    for (const Note& note : notes()) {
        if (!wanted(note))
            continue;
        if (removable(note.partial) && exists(note.partial)) {
            removeAll(note.partial);
            removed << note.partial;
        }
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
    const QString folder = journal;
    if (!QDir().mkpath(folder)) {
        qCWarning(partialLog, "The journal of partial files can't be made in %s", qPrintable(folder));
        return;
    }
    const RunId run = thisRun();
    const QString note = QDir(folder).filePath(
        QStringLiteral("%1-%2.json").arg(run.pid).arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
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
    if (!m_path.isEmpty() && removable(m_path) && exists(m_path))
        removeAll(m_path);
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

bool PartialFile::withdrawn() const { return !m_note.isEmpty() && !exists(m_note); }

QStringList PartialFile::sweep()
{
    return removeWhere([](const Note& note) { return !stillRunning(note.run); });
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
    return removeWhere([&](const Note& note) {
        return note.run.pid == run.pid && note.run.started == run.started && note.run.boot == run.boot;
    });
}

} // namespace Platform
