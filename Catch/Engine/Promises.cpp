#include "Catch/Engine/Promises.h"

#include "Platform/Files/FileTypes.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/Paths.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Time/Clock.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <memory>
#include <sys/stat.h>

namespace Catch {
namespace {

using Platform::FileTypes;
using Platform::PasteboardType;

bool isKnownType(const QString& type)
{
    return FileTypes::conforms(type, QStringLiteral("public.item")) ||
           FileTypes::conforms(type, QStringLiteral("public.content"));
}

// The older promise form's property list, when it is a list of strings.
std::optional<QStringList> stringList(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& entry : value.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(entry.toString());
    }
    return strings;
}

struct LinkStat {
    bool exists = false;
    bool link = false;
    bool folder = false;
    qint64 modified = 0;  // seconds since the epoch
};

LinkStat linkStat(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, S_ISLNK(st.st_mode), S_ISDIR(st.st_mode), qint64(st.st_mtim.tv_sec)};
}

QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// A reported file counts only when it is a real file or folder sitting
// directly in the receiving folder: whatever the sender named it, nothing it
// reports may lead out of there. Gives the file's URL (a folder's with its
// trailing slash), or none.
std::optional<QUrl> receivedFile(const QUrl& file, const QString& folder)
{
    if (!file.isValid() || !file.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(file.toLocalFile());
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return std::nullopt;
    const LinkStat st = linkStat(path);
    if (!st.exists || st.link || canonical(info.path()) != canonical(folder))
        return std::nullopt;
    return st.folder ? ToolKit::FileJobPlace::folderUrl(path) : QUrl::fromLocalFile(path);
}

// The last part of a file or folder URL's path.
QString fileNameOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    if (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool isInside(const QString& path, const QString& folder)
{
    const QString inner = canonical(path);
    const QString outer = canonical(folder);
    return inner.startsWith(outer + u'/');
}

// One receive: its files so far, the files each receiver still owes, and
// whether done has been called. Shared by the readers, the time-out and the
// delivery; the readers may run on any thread.
struct Receipt {
    QMutex lock;
    QList<QUrl> received;
    QList<int> awaited;
    int outstanding = 0;
    bool finishing = false;
    bool delivered = false;
    Platform::Scheduler::Ticket timeout = 0;
    Platform::Scheduler* scheduler = nullptr;
    double limit = Promises::waitLimit;
    double asked = 0;        // the call, on the scheduler's clock
    double lastHeadway = 0;  // the call or any sender's last headway, on the scheduler's clock
    // Held until done is called, to cut off a sender still sending; touched
    // on the scheduler's thread only.
    QList<std::shared_ptr<Platform::PromiseReceiver>> receivers;
    QString folder;
    Promises::Done done;
};

void deliver(const std::shared_ptr<Receipt>& receipt)
{
    QList<QUrl> files;
    {
        QMutexLocker locker(&receipt->lock);
        if (receipt->delivered)
            return;
        receipt->delivered = true;
        files = receipt->received;
    }
    receipt->scheduler->cancel(receipt->timeout);
    receipt->receivers.clear();
    std::stable_sort(files.begin(), files.end(), [](const QUrl& a, const QUrl& b) {
        return fileNameOf(a) < fileNameOf(b);
    });
    const Promises::Done done = std::move(receipt->done);
    done(files);
}

// The wait ends once no sender has made headway for the limit, or at the
// outer bound from the call, whatever the senders are doing: one still
// sending is cut off, what it sent removed, before done hears what came.
void expire(const std::shared_ptr<Receipt>& receipt)
{
    receipt->timeout = 0;
    const double now = receipt->scheduler->clock().seconds();
    double quiet = 0;
    {
        QMutexLocker locker(&receipt->lock);
        quiet = now - receipt->lastHeadway;
    }
    const double lasted = now - receipt->asked;
    constexpr double longest = Platform::PromiseReceiver::longestSeconds;
    if (quiet < receipt->limit && lasted < longest) {
        receipt->timeout = receipt->scheduler->after(
            std::min(Platform::Scheduler::leftOf(receipt->limit, quiet), Platform::Scheduler::leftOf(longest, lasted)),
            [receipt] { expire(receipt); });
        return;
    }
    const QList<std::shared_ptr<Platform::PromiseReceiver>> receivers = receipt->receivers;
    for (const auto& receiver : receivers)
        receiver->stop();
    deliver(receipt);
}

} // namespace

Promises::Receiving Promises::Receiving::standard()
{
    return {ToolKit::FileJobPlace::holding(), &Platform::Scheduler::system(), waitLimit};
}

QStringList Promises::types() { return {PasteboardType::directSave()}; }

bool Promises::present(const Platform::Pasteboard& on)
{
    const QStringList carried = on.types();
    if (carried.isEmpty())
        return false;
    QStringList promiseTypes = types();
    promiseTypes.append(PasteboardType::filesPromise());
    return std::any_of(carried.begin(), carried.end(),
                       [&](const QString& type) { return promiseTypes.contains(type); });
}

QList<QUrl> Promises::standIns(const Platform::Pasteboard& on) { return standIns(on, ToolKit::FileJobPlace::holding()); }

QList<QUrl> Promises::standIns(const Platform::Pasteboard& on, const QUrl& holding)
{
    QStringList collected;
    for (const Platform::PasteboardItem& item : on.items()) {
        const auto type = item.string(PasteboardType::promisedContentType());
        if (type && isKnownType(*type))
            collected.append(*type);
    }
    if (collected.isEmpty()) {
        if (const auto list = stringList(on.propertyList(PasteboardType::filesPromise()))) {
            for (const QString& entry : *list) {
                if (isKnownType(entry)) {
                    collected.append(entry);
                    continue;
                }
                const QString byExtension = FileTypes::forExtension(entry);
                if (FileTypes::conforms(byExtension, QStringLiteral("public.data")))
                    collected.append(byExtension);
            }
        }
    }
    if (collected.isEmpty())
        collected.append(QStringLiteral("public.data"));

    const QDir folder(holding.toLocalFile());
    QList<QUrl> standIns;
    for (qsizetype n = 0; n < collected.size(); ++n) {
        QString extension = FileTypes::preferredExtension(collected[n]);
        if (extension.isEmpty())
            extension = QStringLiteral("data");
        standIns.append(QUrl::fromLocalFile(folder.filePath(QStringLiteral("promised-%1.%2").arg(n + 1).arg(extension))));
    }
    return standIns;
}

void Promises::receive(const Platform::Pasteboard& from, Done done) { receive(from, std::move(done), Receiving::standard()); }

void Promises::receive(const Platform::Pasteboard& from, Done done, const Receiving& how)
{
    const auto receivers = from.promiseReceivers();
    if (receivers.isEmpty() || !how.scheduler) {
        done({});
        return;
    }

    const QString folder = QDir(how.holding.toLocalFile()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(folder);  // a failure shows in what the senders report

    auto receipt = std::make_shared<Receipt>();
    receipt->scheduler = how.scheduler;
    receipt->folder = folder;
    receipt->done = std::move(done);
    // Every receiver's count is set before any is asked, so a sender that
    // answers at once cannot end the wait for the others.
    for (const auto& receiver : receivers) {
        const int owed = std::max<int>(1, int(receiver->fileTypes().size()));
        receipt->awaited.append(owed);
        receipt->outstanding += owed;
    }
    receipt->receivers = receivers;
    receipt->limit = how.limit;
    receipt->asked = how.scheduler->clock().seconds();
    receipt->lastHeadway = receipt->asked;
    receipt->timeout = how.scheduler->after(std::min(how.limit, Platform::PromiseReceiver::longestSeconds),
                                            [receipt] { expire(receipt); });

    const QUrl folderUrl = ToolKit::FileJobPlace::folderUrl(folder);
    for (qsizetype index = 0; index < receivers.size(); ++index) {
        receivers[index]->receive(folderUrl, [receipt, index](const QUrl& file, const QString& error) {
            bool complete = false;
            {
                QMutexLocker locker(&receipt->lock);
                if (error.isEmpty()) {
                    if (const auto received = receivedFile(file, receipt->folder))
                        receipt->received.append(*received);
                }
                // Extra calls from a sender never count for another's files.
                if (receipt->awaited[index] >= 1) {
                    --receipt->awaited[index];
                    --receipt->outstanding;
                }
                if (receipt->outstanding == 0 && !receipt->finishing) {
                    receipt->finishing = true;
                    complete = true;
                }
            }
            if (complete)
                receipt->scheduler->post([receipt] { deliver(receipt); });
        }, [receipt] {
            // Any thread: the time is read now, the limit looks at it when it falls due.
            const double now = receipt->scheduler->clock().seconds();
            QMutexLocker locker(&receipt->lock);
            receipt->lastHeadway = std::max(receipt->lastHeadway, now);
        });
    }
}

void Promises::tidy() { tidy(ToolKit::FileJobPlace::holding(), Platform::Clock::system().now()); }

void Promises::tidy(const QUrl& holding, const QDateTime& now)
{
    const QDir folder(holding.toLocalFile());
    if (!folder.exists())
        return;
    const qint64 cutOff = now.toSecsSinceEpoch() - keepSeconds;
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const LinkStat st = linkStat(path);
        // An item whose date cannot be read counts as older than any cut-off.
        const qint64 modified = st.exists ? st.modified : std::numeric_limits<qint64>::min();
        if (modified >= cutOff)
            continue;
        // Through the folders' descriptors: a program may still change the tree.
        Platform::Leftover::remove(path);
    }
}

QList<QUrl> Promises::keep(const QList<QUrl>& files)
{
    return keep(files, ToolKit::FileJobPlace::holding(), ToolKit::FileJobPlace::folderUrl(Platform::Paths::downloads()));
}

QList<QUrl> Promises::keep(const QList<QUrl>& files, const QUrl& holding, const QUrl& into)
{
    const QString holdingPath = holding.toLocalFile();
    QList<QUrl> kept;
    kept.reserve(files.size());
    for (const QUrl& file : files) {
        QString path = file.toLocalFile();
        if (path.endsWith(u'/'))
            path.chop(1);
        if (path.isEmpty() || !isInside(path, holdingPath)) {
            kept.append(file);
            continue;
        }
        const QString name = QFileInfo(path).fileName();
        QUrl moved;
        // Another writer may take a free name between the look and the move;
        // then the next free name is tried.
        for (int attempt = 0; attempt < 8 && moved.isEmpty(); ++attempt) {
            const QUrl target = ToolKit::FileJobPlace::unused(name, into);
            if (Platform::NoReplace::move(path, target.toLocalFile()))
                moved = target;
            else if (errno != EEXIST || !linkStat(target.toLocalFile()).exists)
                break;  // failed for another reason than the name being taken
        }
        if (moved.isEmpty()) {
            kept.append(file);
            continue;
        }
        kept.append(file.toString().endsWith(u'/') ? ToolKit::FileJobPlace::folderUrl(moved.toLocalFile()) : moved);
    }
    return kept;
}

} // namespace Catch
