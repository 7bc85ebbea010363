#pragma once

#include "Catch/Engine/CatchProvider.h"
#include "Platform/Files/EntryStamp.h"
#include "Platform/Files/Trash.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Jobs/MadeOutputs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

#include <stdexcept>

// A tool for the catcher's tests whose jobs do what a test asks: "copy" makes
// a copy beside the first file, "move" moves the first file into a subfolder,
// "input" claims the input itself as made, "trash" moves the first file to
// the bin as the shelf's job does, "trash-each" moves every file there,
// "fail" throws the test's message,
// "crash" throws a foreign exception, "open" opens the tool. A test can hold
// a job at its start until it lets it go.
struct TestJobs {
    static TestJobs& shared()
    {
        static TestJobs jobs;
        return jobs;
    }

    QMutex lock;
    QWaitCondition released;
    bool hold = false;
    bool running = false;
    QString message = QStringLiteral("The picture is too small to shrink.");
    // "fail" fails after part of its work was done.
    bool partlyDone = false;
    Qt::HANDLE thread = nullptr;
    int runs = 0;
    QString lastId;
    // The jobs whose tiles the pointer came to rest on, in order.
    QStringList near;

    void reset()
    {
        QMutexLocker locker(&lock);
        hold = false;
        running = false;
        thread = nullptr;
        runs = 0;
        lastId.clear();
        near.clear();
        message = QStringLiteral("The picture is too small to shrink.");
        partlyDone = false;
    }
    void release()
    {
        QMutexLocker locker(&lock);
        hold = false;
        released.wakeAll();
    }
    bool isRunning()
    {
        QMutexLocker locker(&lock);
        return running;
    }

    static ToolKit::FileJobResult run(const QString& id, const QList<QUrl>& files)
    {
        TestJobs& jobs = shared();
        QString message;
        bool partlyDone = false;
        {
            QMutexLocker locker(&jobs.lock);
            jobs.thread = QThread::currentThreadId();
            ++jobs.runs;
            jobs.lastId = id;
            jobs.running = true;
            while (jobs.hold)
                jobs.released.wait(&jobs.lock);
            jobs.running = false;
            message = jobs.message;
            partlyDone = jobs.partlyDone;
        }
        const QString original = files.value(0).toLocalFile();
        if (id == QStringLiteral("copy")) {
            const auto [base, ext] = ToolKit::FileJobPlace::splitName(QFileInfo(original).fileName());
            const QUrl folder = ToolKit::FileJobPlace::folder(files.first());
            const auto made = ToolKit::FileJobPlace::claim(base + QStringLiteral(" copy.") + ext, folder);
            if (!made)
                throw ToolKit::FileJobError(QStringLiteral("No room for the copy."));
            QFile source(original);
            QFile target(made->toLocalFile());
            if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
                throw ToolKit::FileJobError(QStringLiteral("Couldn't copy it."));
            target.write(source.readAll());
            return {QStringLiteral("Copied"), QStringLiteral("A copy beside it"), {*made}};
        }
        if (id == QStringLiteral("move")) {
            const QString folder = QFileInfo(original).absolutePath() + QStringLiteral("/Moved");
            QDir().mkpath(folder);
            const QString moved = folder + u'/' + QFileInfo(original).fileName();
            if (!QFile::rename(original, moved))
                throw ToolKit::FileJobError(QStringLiteral("Couldn't move it."));
            return {QStringLiteral("Moved"), {}, {QUrl::fromLocalFile(moved)},
                    {{QUrl::fromLocalFile(moved), QUrl::fromLocalFile(original)}}};
        }
        if (id == QStringLiteral("trash")) {
            QString why;
            const auto before = Platform::EntryStamp::at(QFile::encodeName(original));
            const auto trashed = Platform::Trash::move(original, &why);
            if (!trashed)
                throw ToolKit::FileJobError(why);
            ToolKit::MadeOutputs::tellNamed(QFile::encodeName(*trashed), before, nullptr);
            return {QStringLiteral("In the Trash"), {}, {QUrl::fromLocalFile(*trashed)},
                    {{QUrl::fromLocalFile(*trashed), files.first()}}};
        }
        if (id == QStringLiteral("trash-each")) {
            ToolKit::FileJobResult result{QStringLiteral("In the Trash"), {}, {}};
            for (const QUrl& file : files) {
                QString why;
                const QString path = file.toLocalFile();
                const auto before = Platform::EntryStamp::at(QFile::encodeName(path));
                const auto trashed = Platform::Trash::move(path, &why);
                if (!trashed)
                    throw ToolKit::FileJobError(why);
                ToolKit::MadeOutputs::tellNamed(QFile::encodeName(*trashed), before, nullptr);
                result.files.append(QUrl::fromLocalFile(*trashed));
                result.moved.insert(QUrl::fromLocalFile(*trashed), file);
            }
            return result;
        }
        if (id == QStringLiteral("input"))
            return {QStringLiteral("Looked at it"), {}, files};
        if (id == QStringLiteral("nothing"))
            return {QStringLiteral("Done"), {}, {}};
        if (id == QStringLiteral("crash"))
            throw std::runtime_error("disk on fire");
        throw partlyDone ? ToolKit::FileJobError::partlyDone(message) : ToolKit::FileJobError(message);
    }
};

inline ToolKit::FileJob testJob(const QString& id, bool opens = false, std::optional<QString> family = {},
                                bool preferred = false)
{
    return ToolKit::FileJob(id, QStringLiteral("Job ") + id, QStringLiteral("photo"), opens, family,
                            family ? std::optional<QString>(id) : std::nullopt, preferred);
}

inline ToolKit::ToolType testToolType()
{
    ToolKit::ToolType type;
    type.info = [] {
        ToolKit::ToolInfo info;
        info.id = QStringLiteral("tester");
        info.name = QStringLiteral("Tester");
        return info;
    };
    type.runFileJob = &TestJobs::run;
    type.fileJobNear = [](const QString& id) {
        TestJobs& jobs = TestJobs::shared();
        QMutexLocker locker(&jobs.lock);
        jobs.near.append(id);
    };
    return type;
}

// Offers the test tool's jobs for any files, in the order given, or what a
// test's own rule offers for the files.
class TestProvider : public Catch::CatchProvider {
public:
    QList<ToolKit::FileJob> offered{testJob("copy"), testJob("fail"), testJob("crash"), testJob("move"),
                                    testJob("input"), testJob("open", true),
                                    testJob("small", false, QStringLiteral("Size")),
                                    testJob("big", false, QStringLiteral("Size"), true), testJob("nothing")};
    std::function<QList<ToolKit::FileJob>(const QList<QUrl>& files)> offering;
    QString toolId = QStringLiteral("tester");
    bool knowsTool = true;
    QList<std::pair<Catch::CatchJob, QList<QUrl>>> opened;
    int settingsOpened = 0;

    Catch::CatchOffers jobs(const QList<QUrl>& files) override
    {
        const QList<ToolKit::FileJob> jobs = offering ? offering(files) : offered;
        if (files.isEmpty() || jobs.isEmpty())
            return {};
        return {{toolId, jobs}};
    }
    std::optional<ToolKit::ToolType> tool(const QString& id) override
    {
        if (!knowsTool || id != toolId)
            return std::nullopt;
        return testToolType();
    }
    void open(const Catch::CatchJob& job, const QList<QUrl>& files) override { opened.append({job, files}); }
    std::optional<Catch::CatchFace> face(const QList<Catch::CatchJob>&) override { return std::nullopt; }
    void openSettings() override { ++settingsOpened; }
};
