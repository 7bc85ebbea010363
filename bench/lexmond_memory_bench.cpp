// What the text grabber keeps in memory around the notch's read job, in a
// process of its own, as the resident program sees it:
//   idle        the tool types known, nothing asked yet;
//   drag        after drags of a picture that end outside the panel: the
//               catcher asks every tool for its offers at each one;
//   job         right after a read job, its engine kept for the next drop;
//   job + 2 min two minutes and a second after that job, the program idle.
// Each is the process's resident size (VmRSS), against a limit of 50 MiB.
//
//   lexmond_memory_bench [--quick]
// --quick waits no two minutes and leaves the last row out.

#include "Lexmond/LexmondTool.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Text/TextRecognizer.h"
#include "Platform/Threads/LongTask.h"
#include "ToolKit/Contract/ToolType.h"

#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <cstring>

namespace {

constexpr double limitMib = 50;

double residentMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Runs the event loop for that long, as the idle program does.
void idleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool row(const char* name, double mib)
{
    const bool within = mib >= 0 && mib <= limitMib;
    std::printf("%-12s resident %6.1f MiB  %s\n", name, mib, within ? "within 50 MiB" : "OVER 50 MiB");
    return within;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Platform::HeapPolicy::setUp();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screenshot.png"));
    {
        QImage picture(900, 240, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        painter.setFont(font);
        for (int line = 0; line < 8; ++line)
            painter.drawText(20, 30 + line * 26, QStringLiteral("Line %1 of a screenshot with some words on it").arg(line + 1));
        painter.end();
        if (!picture.save(path))
            return 1;
    }
    const QList<QUrl> files{QUrl::fromLocalFile(path)};
    const ToolKit::ToolType type = ToolKit::ToolType::of<Lexmond::LexmondTool>();

    bool within = true;
    idleFor(500);
    within &= row("idle", residentMib());

    for (int drag = 0; drag < 20; ++drag)
        if (type.fileJobs(files).isEmpty())
            return 1;
    Platform::LongTask::waitForAll();
    idleFor(500);
    within &= row("drag", residentMib());

    // On the pool, as the catcher runs it; the main thread's event loop
    // goes on meanwhile, for the clipboard.
    bool read = false;
    QFuture<void> job = QtConcurrent::run([&] {
        try {
            type.runFileJob(QStringLiteral("read"), files);
            read = true;
        } catch (const std::exception&) {
        }
    });
    QFutureWatcher<void> watcher;
    QEventLoop waiting;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &waiting, &QEventLoop::quit);
    watcher.setFuture(job);
    if (!job.isFinished())
        waiting.exec();
    if (!read) {
        std::printf("the read job failed\n");
        return 1;
    }
    Platform::HeapPolicy::giveBack();
    idleFor(500);
    std::printf("%-12s resident %6.1f MiB  (%lld engines kept)\n", "job", residentMib(),
                static_cast<long long>(Platform::TextRecognizer::idleEngines()));

    if (!quick) {
        idleFor(121'000);
        within &= row("job + 2 min", residentMib());
    }
    return within ? 0 : 2;
}
