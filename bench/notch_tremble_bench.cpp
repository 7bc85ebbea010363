// What the island costs while a file dragged onto one of its tiles trembles
// there, as a hand on a mouse does: the real kesp program, started afresh,
// with a photo dragged from another program that moves its drag as a GTK
// program does (a file manager), up to the notch and onto the island's
// second tile. There the pointer first rests, then trembles one pixel to and
// fro, 100 moves a second unless told, then circles two pixels wide at the
// same rate (eight places, so it never comes back to where the island was
// last drawn within one screen refresh, and every refresh draws); for each,
// the program's processor time (user and system, every thread, from
// /proc/<pid>/stat) over the time, by thread, and per move.
//
//   scripts/x11-run 1920x1080x24 build-bench/bench/notch_tremble_bench
//       [--seconds S] [--rate MOVES_PER_SECOND] [--cores LIST] [--busy] [--kesp PROGRAM] [--work DIR]
//
// --cores holds the program to those cores (a taskset list); --busy keeps
// every other core busy meanwhile with stress-ng (with --cores only);
// --kesp runs another build of the program (one from another tree, to
// compare) instead of the one built beside this bench.

#include "bench/peers/Measuring.h"
#include "bench/support/NotchBench.h"
#include "bench/support/ProcessTime.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/NotchTiles.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// One stretch of time: what the program spent over it.
struct Stretch {
    double seconds = 0;
    double processor = 0;
    int moves = 0;
    std::map<QString, double> threads;
};

Stretch measure(qint64 pid, double seconds, const std::function<void()>& perMove, int rate)
{
    QElapsedTimer clock;
    clock.start();
    const ProcessTime::Sample before = ProcessTime::sample(pid, clock);
    int moves = 0;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    if (perMove) {
        mover.setInterval(std::max(1, 1000 / rate));
        QObject::connect(&mover, &QTimer::timeout, [&] {
            perMove();
            ++moves;
        });
        mover.start();
    }
    TestSupport::pump(int(seconds * 1000));
    mover.stop();
    const ProcessTime::Sample after = ProcessTime::sample(pid, clock);
    Stretch s;
    s.seconds = (after.nanoseconds - before.nanoseconds) / 1e9;
    s.processor = after.processor - before.processor;
    s.moves = moves;
    s.threads = ProcessTime::byThread(before, after);
    return s;
}

void report(QTextStream& out, const QString& what, const Stretch& s)
{
    out << QStringLiteral("  %1 %2 s, processor %3 s: %4 % of a core")
               .arg(what, -44)
               .arg(s.seconds, 0, 'f', 1)
               .arg(s.processor, 0, 'f', 2)
               .arg(100 * s.processor / s.seconds, 0, 'f', 1);
    if (s.moves > 0)
        out << QStringLiteral(", %1 moves, %2 ms a move").arg(s.moves).arg(1000 * s.processor / s.moves, 0, 'f', 2);
    out << "\n    by thread:";
    ProcessTime::writeByThread(out, s.threads);
    out << "\n";
    out.flush();
}

int drive(const QStringList& arguments)
{
    QTextStream out(stdout);
    double seconds = 20;
    int rate = 100;
    QString cores;
    NotchBench::Options options{QString(), QStringLiteral(KESP_PROGRAM)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (options.take(arguments, i))
            continue;
        const QString next = arguments.value(i + 1);
        if (arguments[i] == u"--seconds")
            seconds = std::max(1.0, next.toDouble());
        else if (arguments[i] == u"--rate")
            rate = std::clamp(next.toInt(), 1, 1000);
        else if (arguments[i] == u"--cores")
            cores = next;
        ++i;
    }
    NotchBench::PhotoRun run;
    if (const QString unstarted = run.start(options, cores, out); !unstarted.isEmpty()) {
        out << unstarted << "\n";
        return 1;
    }
    const QString& photo = run.photo;
    TestSupport::KespProgram& program = *run.program;

    const QList<QUrl> files{QUrl::fromLocalFile(photo)};
    const std::optional<QPoint> tileInPanel = TestSupport::notchTileAt(1, files);
    if (!tileInPanel) {
        out << "the island has no second tile for a photo\n";
        return 1;
    }
    TestSupport::OtherProgram source;
    if (!source.startDirectSaveSource(QFileInfo(photo).fileName().toUtf8(), QStringLiteral("F"), photo,
                                      {QStringLiteral("uri"), QStringLiteral("paced")})) {
        out << "the drag source did not start\n";
        return 1;
    }
    TestSupport::XTestInput pointer;
    // The drag ends away from the island, so no job runs.
    auto letGo = qScopeGuard([&] {
        pointer.moveTo({200, 800});
        pointer.release();
    });
    QString dragFailure;
    const std::optional<QPoint> onTile = NotchBench::dragOntoTile(pointer, source, program, *tileInPanel, &dragFailure);
    if (!onTile) {
        out << dragFailure << "\n" << program.output() << "\n";
        return 1;
    }
    const QPoint tile = *onTile;
    // The tile lit, its preview played, the photo's cut-out worked out.
    ProcessTime::waitUntilQuiet(program.pid(), 30'000);

    out << QStringLiteral("a photo (4000 × 3000 JPEG) dragged onto the island's second tile, %1 s each:\n").arg(seconds);
    report(out, QStringLiteral("resting on the tile"), measure(program.pid(), seconds, {}, rate));
    int step = 0;
    const Stretch trembling = measure(
        program.pid(), seconds, [&] { pointer.moveTo(tile + QPoint(step++ % 2, 0)); }, rate);
    report(out, QStringLiteral("trembling 1 px, %1 moves a second").arg(rate), trembling);
    static constexpr QPoint circle[] = {{2, 0}, {1, 1}, {0, 2}, {-1, 1}, {-2, 0}, {-1, -1}, {0, -2}, {1, -1}};
    const Stretch circling = measure(
        program.pid(), seconds, [&] { pointer.moveTo(tile + circle[step++ % 8]); }, rate);
    report(out, QStringLiteral("circling 2 px, %1 moves a second").arg(rate), circling);
    if (!source.dropTaken())
        out << "  the island no longer took the drop at the end\n";
    out << "load averages after: " << Peers::loadAverage() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return NotchBench::runOnX(argc, argv, "notch_tremble_bench", drive);
}
