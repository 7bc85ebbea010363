// Kesp's notch jobs against the command-line tools people would use instead:
// libvips, ImageMagick, Ghostscript, bsdtar and Tesseract. Every job runs as
// a whole process on the same generated input in the same run, Kesp and the
// peer alternating, in each of the modes asked for:
//
//   all        every core free to use
//   two        pinned to two cores (--pair, 0,1 unless told)
//   busy       pinned to one core (--core, 0 unless told) while stress-ng
//              keeps every other core busy
//   two-busy   pinned to the two cores of --pair while stress-ng keeps every
//              other core busy: a second lane on a busy desktop
//
// For each mode it prints the medians of wall time and processor time (user
// and system, every thread) of Kesp's whole process, of the job inside it run
// first and run again warm in the same process, and of the peer's whole
// process, each with its ratio to the peer's; the load averages before and
// after; each side's peak resident size and what each side made.
//
//   peers_bench [--rows shrink,jpg,...] [--rounds N] [--work DIR]
//               [--modes all,two,busy,two-busy] [--core N] [--pair N,M]
//
// The rows: shrink, jpg, fit, png; pdf-shrink, pdf-fit (19 photos of 2 MP),
// pdf-scan-shrink, pdf-scan-fit (a page of text and 19 photos of 2400 × 1800
// at 300 dpi, drawn by ImageMagick), pdf-camera-shrink, pdf-camera-fit (20
// pages of 12 MP camera photos),
// pdf-text5-shrink, pdf-text50-shrink, pdf-text200-shrink, pdf-text200-fit
// (pages of text with a photo each); zip, unzip, text16, text11 (the picture
// dropped on the read job's tile the moment the pointer reaches it) and
// text16-rest, text11-rest (dropped after the pointer rested on the tile for
// 0.3 s). The modes all and two run unless told otherwise. With --work, the
// inputs drawn there are kept and used again.
//
// Kesp's side is this program started again with --kesp ROW; the peak sizes
// come from one more run of each side, on the first mode's cores, under
// /usr/bin/time (or, without it, under --measure, which waits for its child
// with wait4). A peer that is not installed skips its row with a note.

#include "bench/peers/BusyLoad.h"
#include "bench/peers/KespSide.h"
#include "bench/peers/Measuring.h"
#include "bench/peers/PeerFamily.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Image/VipsRuntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

using namespace Peers;

int drive(const QStringList& arguments)
{
    QTextStream out(stdout);
    QStringList wanted;
    int rounds = 3;
    QString workPath;
    QStringList modeIds{QStringLiteral("all"), QStringLiteral("two")};
    QString core = QStringLiteral("0");
    QString pair = QStringLiteral("0,1");
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--rows")
            wanted = arguments[i + 1].split(u',');
        else if (arguments[i] == u"--rounds")
            rounds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == u"--work")
            workPath = arguments[i + 1];
        else if (arguments[i] == u"--modes")
            modeIds = arguments[i + 1].split(u',');
        else if (arguments[i] == u"--core")
            core = arguments[i + 1];
        else if (arguments[i] == u"--pair")
            pair = arguments[i + 1];
    }
    QTemporaryDir scratch;
    if (workPath.isEmpty())
        workPath = scratch.path();
    QDir work(workPath);
    work.mkpath(QStringLiteral("peer"));
    work.mkpath(QStringLiteral("kesp"));
    const bool canPin = !QStandardPaths::findExecutable(QStringLiteral("taskset")).isEmpty();
    QList<Mode> modes;
    for (const QString& id : modeIds) {
        if (id == u"all")
            modes.append({id, QStringLiteral("all cores"), {}, false});
        else if (id == u"two" && canPin)
            modes.append({id, QStringLiteral("2 cores (%1)").arg(pair), pair, false});
        else if (id == u"busy" && canPin)
            modes.append({id, QStringLiteral("1 core (%1), every other core busy").arg(core), core, true});
        else if (id == u"two-busy" && canPin)
            modes.append({id, QStringLiteral("2 cores (%1), every other core busy").arg(pair), pair, true});
        else
            out << QStringLiteral("no mode %1%2\n").arg(id, canPin ? QString() : QStringLiteral(": taskset is not installed"));
    }
    const auto want = [&](const QString& id) { return wanted.isEmpty() || wanted.contains(id); };
    const auto tool = [](const QString& name) {
        if (name == u"convert" && QFileInfo::exists(QStringLiteral("/usr/bin/convert")))
            return QStringLiteral("/usr/bin/convert");
        return QStandardPaths::findExecutable(name);
    };

    // The inputs, each made once, and the rows.
    Platform::VipsRuntime::ensureStarted();
    PeerSetup setup;
    setup.work = work;
    setup.peerDir = work.filePath(QStringLiteral("peer"));
    setup.want = want;
    setup.tool = tool;
    QList<Row> rows;
    for (const PeerFamily& family : peerFamilies())
        rows += family.rows(setup);

    const QString self = QCoreApplication::applicationFilePath();
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    // GNU time forks from a small process; this program's own wrapper would
    // hand its children the high-water mark of its own libraries.
    const bool gnuTime = QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
    const QStringList measuring = gnuTime ? QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                                                        QStringLiteral("\nPEAK_KIB %M")}
                                          : QStringList{self, QStringLiteral("--measure")};
    if (!gnuTime)
        out << "/usr/bin/time is not installed: peaks include this program's own libraries\n";
    for (const Row& row : rows) {
        if (!want(row.id))
            continue;
        QList<Measured> measured(modes.size());
        if (!row.unavailable.isEmpty()) {
            report(out, row, true, row.unavailable, modes, measured, 0, 0);
            continue;
        }
        const auto kesp = [&](int times) {
            return QStringList{self, QStringLiteral("--kesp"), row.id, row.input, row.target, QString::number(times)};
        };

        // First a run of each side under the measuring wrapper: its peak and
        // what it made. It runs on the first mode's cores (the others kept
        // free): a job on one core keeps no thread busy on others, nor their
        // buffers.
        Mode measuredMode;
        if (!modes.isEmpty())
            measuredMode.cores = modes.first().cores;
        beforeRun(row);
        const Run kespMeasured = runCommand(measuring + kesp(1), plain, measuredMode);
        if (kespMeasured.exitCode != 0) {
            report(out, row, true, QStringLiteral("Kesp failed: ") + QString::fromUtf8(kespMeasured.err).trimmed(), modes,
                   measured, 0, 0);
            afterRun(row, kespMeasured, true);
            continue;
        }
        QString note = QStringLiteral("  kesp made: %1\n").arg(row.describe(kespMeasured, true));
        afterRun(row, kespMeasured, true);

        const QStringList peer = row.peer();
        if (peer.first().isEmpty()) {
            report(out, row, true, QStringLiteral("the peer tool is not installed"), modes, measured, 0, 0);
            continue;
        }
        beforeRun(row);
        const Run peerMeasured = runCommand(measuring + peer, row.peerEnvironment, measuredMode);
        if (peerMeasured.exitCode != 0) {
            report(out, row, true, QStringLiteral("the peer failed: ") + QString::fromUtf8(peerMeasured.err).trimmed(),
                   modes, measured, 0, 0);
            afterRun(row, peerMeasured, false);
            continue;
        }
        note += QStringLiteral("  peer made: %1\n").arg(row.describe(peerMeasured, false));
        afterRun(row, peerMeasured, false);

        for (qsizetype m = 0; m < modes.size(); ++m) {
            const Mode& mode = modes[m];
            Measured& times = measured[m];
            QString busyError;
            std::optional<BusyLoad> busy;
            if (mode.busy)
                busy.emplace(mode.cores, &busyError);
            if (!busyError.isEmpty()) {
                note += QStringLiteral("  no run in the mode %1: %2\n").arg(mode.name, busyError);
                continue;
            }
            times.loadBefore = loadAverage();
            for (int round = 0; round < rounds; ++round) {
                // Alternating which side goes first, so neither always meets a warm or a cold cache.
                for (int turn = 0; turn < 2; ++turn) {
                    const bool kespTurn = (turn == 0) == (round % 2 == 0);
                    beforeRun(row);
                    // Kesp's side runs its job twice: first, then warm.
                    const Run run = kespTurn ? runCommand(kesp(2), plain, mode) : runCommand(peer, row.peerEnvironment, mode);
                    if (kespTurn) {
                        times.kespWall.append(run.seconds);
                        times.kespProcessor.append(run.processor);
                        const QList<JobTime> jobs = jobTimes(run.err);
                        if (!jobs.isEmpty()) {
                            times.firstWall.append(jobs.first().seconds);
                            times.firstProcessor.append(jobs.first().processor);
                        }
                        if (jobs.size() > 1) {
                            times.warmWall.append(jobs.last().seconds);
                            times.warmProcessor.append(jobs.last().processor);
                        }
                    } else {
                        times.peerWall.append(run.seconds);
                        times.peerProcessor.append(run.processor);
                    }
                    afterRun(row, run, kespTurn);
                }
            }
            times.loadAfter = loadAverage();
        }
        report(out, row, false, note, modes, measured, peakKib(kespMeasured.err), peakKib(peerMeasured.err),
               startKib(kespMeasured.err));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string_view(argv[1]) == "--measure")
        return Peers::measure(argv + 2);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the drawing of the inputs needs fonts; the jobs, the reading of
    // words included, need no more than the core.
    if (argc > 4 && std::string_view(argv[1]) == "--kesp") {
        // The heap as Kesp's own main sets it up.
        Platform::HeapPolicy::setUp();
        QCoreApplication app(argc, argv);
        const QStringList arguments = app.arguments();
        return Peers::runKesp(arguments[2], arguments[3], arguments.value(4), std::max(1, arguments.value(5).toInt()));
    }
    QGuiApplication app(argc, argv);
    return drive(app.arguments());
}
