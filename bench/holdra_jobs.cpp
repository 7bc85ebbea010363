#include "Holdra/Jobs/ChipJobs.h"
#include "Holdra/Shelf/FileBookmark.h"
#include "Platform/Archive/Archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A folder of a hundred small files and a few larger ones, two levels deep.
void makeProject(const QString& root)
{
    for (int folder = 0; folder < 10; ++folder) {
        const QString dir = QStringLiteral("%1/Project/part %2").arg(root).arg(folder);
        QDir().mkpath(dir);
        for (int file = 0; file < 10; ++file) {
            QFile out(QStringLiteral("%1/note %2.txt").arg(dir).arg(file));
            out.open(QIODevice::WriteOnly);
            out.write(QByteArray(2000 + 100 * file, char('a' + file)));
        }
        QFile big(QStringLiteral("%1/data.bin").arg(dir));
        big.open(QIODevice::WriteOnly);
        big.write(QByteArray(200'000, char(folder)));
    }
}

void ZipAFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    makeProject(dir.path());
    int round = 0;
    for (auto _ : state) {
        const QString archive = dir.filePath(QStringLiteral("out %1.zip").arg(round++));
        QString error;
        benchmark::DoNotOptimize(Platform::Archive::zip({{dir.filePath("Project"), "Project"}}, archive, &error));
        state.PauseTiming();
        QFile::remove(archive);
        state.ResumeTiming();
    }
}
BENCHMARK(ZipAFolder)->Unit(benchmark::kMillisecond);

void UnzipAFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    makeProject(dir.path());
    QString error;
    Platform::Archive::zip({{dir.filePath("Project"), "Project"}}, dir.filePath("in.zip"), &error);
    int round = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("out %1").arg(round++));
        QDir().mkpath(target);
        benchmark::DoNotOptimize(Platform::Archive::unzip(dir.filePath("in.zip"), target, &error));
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(UnzipAFolder)->Unit(benchmark::kMillisecond);

// The last resort of a bookmark: a file moved far away inside a busy tree.
void FindAMovedFile(benchmark::State& state)
{
    QTemporaryDir dir;
    makeProject(dir.path());
    const QString original = dir.filePath("Project/part 0/note 0.txt");
    const QByteArray bookmark = Holdra::FileBookmark::make(original).value();
    QDir().mkpath(dir.filePath("Elsewhere/deeper"));
    QFile::rename(original, dir.filePath("Elsewhere/deeper/note 0.txt"));
    QDir(dir.filePath("Project/part 0")).removeRecursively();
    for (auto _ : state)
        benchmark::DoNotOptimize(Holdra::FileBookmark::resolve(bookmark, {dir.path()}));
}
BENCHMARK(FindAMovedFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
