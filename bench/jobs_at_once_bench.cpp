// Eight notch jobs dropped at once: "Make it a JPG" of an 8000 × 6000 PNG,
// each started through the catcher's JobRunner as the program starts them,
// its outcome coming back on the main thread's event loop.
//
//   jobs_at_once_bench [--jobs N]
//
// Draws the PNG in a child of its own, then runs the jobs in a fresh child
// (so the peak memory is the jobs' alone) and prints the most threads the
// process had at once, its peak resident size, and when the first and the
// last outcome came back. Run it held to one processor, `taskset -c 0`, to
// see how long work shares one core.
//
// Figures (Release, taskset -c 0, 8 jobs, three runs each taking turns, on a
// machine with other builds running: the times vary by about 0.5 s):
//   long work on the shared pool, each task giving its place back:
//     threads 33, peak 1,266-1,272 MiB, first 7.2-7.8 s, last 7.2-7.8 s
//   long work on a pool of its own, a thread per processor:
//     threads 5, peak 208-211 MiB, first 0.92-1.02 s, last 7.1-7.7 s

#include "Catch/Catcher/JobRunner.h"
#include "Photrel/PhotrelTool.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Time/TimerScheduler.h"
#include "TestSupport/PeakMemory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;

// A picture with gradients and fine detail, the same bytes on every run.
bool drawPicture(const QString& path)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return false;
    const vips::VImage xy = vips::VImage::xyz(kWidth, kHeight);
    const vips::VImage x = xy[0];
    const vips::VImage y = xy[1];
    const vips::VImage red = x * (255.0 / kWidth);
    const vips::VImage green = y * (255.0 / kHeight);
    const vips::VImage blue = (x ^ y) & 255;
    const vips::VImage picture = red.bandjoin(green).bandjoin(blue).cast(VIPS_FORMAT_UCHAR);
    picture.pngsave(path.toLocal8Bit().data(), vips::VImage::option()->set("compression", 6));
    return QFileInfo(path).size() > 0;
}

int threadsNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// The most threads this process has at once while it runs, itself not counted.
class ThreadPeak {
public:
    ThreadPeak()
        : m_watch([this] {
              while (!m_stop) {
                  m_most = std::max(m_most.load(), threadsNow() - 1);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~ThreadPeak()
    {
        m_stop = true;
        m_watch.join();
    }
    int most() const { return m_most; }

private:
    std::atomic_bool m_stop = false;
    std::atomic_int m_most = 0;
    std::thread m_watch;
};

int runJobs(const QString& folder, int jobs)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return 1;
    auto scheduler = std::make_shared<Platform::TimerScheduler>();
    Catch::JobRunner runner(scheduler);
    // As the notch's runner does.
    runner.givesMemoryBack = true;

    ThreadPeak threads;
    TestSupport::peakSetBack();
    QElapsedTimer clock;
    clock.start();
    double first = -1;
    double last = -1;
    int ended = 0;
    int failed = 0;
    for (int job = 0; job < jobs; ++job) {
        const QUrl file = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("photo %1.png").arg(job + 1)));
        runner.run(&Photrel::PhotrelTool::runFileJob, QStringLiteral("jpg"), {file}, [&](const Catch::JobOutcome& outcome) {
            const double at = clock.nsecsElapsed() / 1e9;
            if (first < 0)
                first = at;
            last = at;
            if (!outcome.result || outcome.result->files.isEmpty())
                ++failed;
            if (++ended == jobs)
                QCoreApplication::quit();
        });
    }
    QCoreApplication::exec();
    const qint64 peak = TestSupport::peakResidentBytes();
    std::printf("%d jobs: threads %d, peak %.0f MiB, first %.2f s, last %.2f s, %d failed\n", jobs, threads.most(),
                peak / (1024.0 * 1024.0), first, last, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Platform::VipsRuntime::prepareEnvironment();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == u"--draw")
        return drawPicture(arguments[2]) ? 0 : 1;
    if (arguments.size() == 4 && arguments[1] == u"--run")
        return runJobs(arguments[2], arguments[3].toInt());

    int jobs = 8;
    if (arguments.size() == 3 && arguments[1] == u"--jobs")
        jobs = std::max(1, arguments[2].toInt());
    else if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: jobs_at_once_bench [--jobs N]\n");
        return 2;
    }
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("photo 1.png"));
    if (QProcess::execute(arguments[0], {QStringLiteral("--draw"), first}) != 0) {
        std::fprintf(stderr, "the picture was not drawn\n");
        return 1;
    }
    for (int job = 2; job <= jobs; ++job)
        if (!QFile::copy(first, folder.filePath(QStringLiteral("photo %1.png").arg(job))))
            return 1;
    // Its own process, so that nothing of the drawing is in its peak.
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(arguments[0], {QStringLiteral("--run"), folder.path(), QString::number(jobs)});
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit)
        return 1;
    return run.exitCode();
}
