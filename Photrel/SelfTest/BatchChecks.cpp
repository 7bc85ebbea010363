#include "Photrel/Batch/BatchModel.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/GroupChecks.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace Photrel::SelfTest {

bool waitFor(const std::function<bool()>& done, int boundMs)
{
    QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

namespace {

QList<QUrl> photos(const QString& folder, int count, int width, int height)
{
    QDir().mkpath(folder);
    QList<PictureEntry> list;
    for (int i = 0; i < count; ++i)
        writePicture(makePhoto(width, height, quint64(100 + i), false, false, 40),
                     QStringLiteral("batch-%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')), QStringLiteral("public.jpeg"), {},
                     std::nullopt, folder, list);
    QList<QUrl> urls;
    for (const PictureEntry& entry : list)
        urls.append(entry.url);
    return urls;
}

int working(const BatchModel& model)
{
    return int(std::count_if(model.items().begin(), model.items().end(),
                             [](const FileItem& item) { return item.state == FileItem::State::working; }));
}

} // namespace

bool onlyWholeFiles(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).fileName().startsWith(u'.'))
            return false;
        if (!inspect(QUrl::fromLocalFile(file)).decoded)
            return false;
    }
    return true;
}

void runBatchChecks(const QString& scratch, const QUrl&, CheckLog& log)
{
    {
        const QList<QUrl> files = photos(QDir(scratch).filePath(QStringLiteral("batch")), 8, 800, 600);
        BatchModel model(ConvertSettings(), false);
        model.add(files);
        if (!waitFor([&] { return model.items().size() == files.size(); }, 60000))
            throw ToolKit::FileJobError(QStringLiteral("The batch's pictures were not listed."));
        int most = 0;
        QObject::connect(&model, &BatchModel::changed, [&] { most = std::max(most, working(model)); });
        model.convertAll();
        const bool ended = waitFor([&] { return !model.isRunning(); }, 120000);
        const bool allDone = std::all_of(model.items().begin(), model.items().end(),
                                         [](const FileItem& item) { return item.hasOutput(); });
        log.check(QStringLiteral("batch: several files convert at once"), ended && allDone && most >= 2,
                  QString::number(most) + QStringLiteral(" at once"));
    }
    {
        const QString folder = QDir(scratch).filePath(QStringLiteral("batch-stop"));
        const QList<QUrl> files = photos(folder, 24, 1200, 900);
        BatchModel model(ConvertSettings(), false);
        model.add(files);
        if (!waitFor([&] { return model.items().size() == files.size(); }, 60000))
            throw ToolKit::FileJobError(QStringLiteral("The batch's pictures were not listed."));
        model.convertAll();
        waitFor([&] { return model.runFinished() >= 1; }, 120000);
        model.stop();
        const bool ended = waitFor([&] { return !model.isRunning(); }, 120000);
        const qint64 waiting = std::count_if(model.items().begin(), model.items().end(),
                                             [](const FileItem& item) { return item.state == FileItem::State::waiting; });
        const bool settled = std::all_of(model.items().begin(), model.items().end(), [](const FileItem& item) {
            return item.state == FileItem::State::waiting || item.state == FileItem::State::done;
        });
        log.check(QStringLiteral("batch: Stop ends the run cleanly, unfinished images go back to waiting"),
                  ended && settled && waiting >= 1 && !model.isStopping()
                      && onlyWholeFiles(QDir(folder).filePath(QStringLiteral("Converted"))),
                  QString::number(waiting) + QStringLiteral(" waiting"));
    }
}

} // namespace Photrel::SelfTest
