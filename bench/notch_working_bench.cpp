// What the island costs while it shows a job at work: the real kesp program,
// started afresh, with a photo promised through direct save by another
// program that never hands it over (as a browser whose download stalled),
// dragged up to the notch and dropped on the island's second tile. The tile
// then shows its working fill until the program gives the source up (30 s
// after the drop); over a stretch of that wait (20 s unless told, starting
// once the fill has risen and the other tiles have receded), the program's
// processor time (user and system, every thread, from /proc/<pid>/stat), in
// all, per second of waiting and by thread. A long job of any tool shows the
// same face.
//
//   scripts/x11-run 1920x1080x24 build-bench/bench/notch_working_bench
//       [--seconds S] [--cores LIST] [--busy] [--kesp PROGRAM] [--work DIR]
//
// --cores holds the program to those cores (a taskset list); --busy keeps
// every other core busy meanwhile with stress-ng (with --cores only);
// --kesp runs another build of the program (one from another tree, to
// compare) instead of the one built beside this bench.

#include "bench/peers/Measuring.h"
#include "bench/support/NotchBench.h"
#include "bench/support/ProcessTime.h"
#include "Catch/Panel/NotchLayout.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/NotchTiles.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

// The program gives a source that never answers up this long after the drop.
constexpr double kGivenUpAfter = 30;
// The working fill rises over the first second, the other tiles recede in a third of one.
constexpr int kSettleMs = 1500;

int drive(const QStringList& arguments)
{
    QTextStream out(stdout);
    double seconds = 20;
    QString cores;
    NotchBench::Options options{QString(), QStringLiteral(KESP_PROGRAM)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (options.take(arguments, i))
            continue;
        const QString next = arguments.value(i + 1);
        if (arguments[i] == u"--seconds")
            seconds = std::clamp(next.toDouble(), 1.0, kGivenUpAfter - kSettleMs / 1000.0 - 3);
        else if (arguments[i] == u"--cores")
            cores = next;
        ++i;
    }
    NotchBench::PhotoRun run;
    if (const QString unstarted = run.start(options, cores, out); !unstarted.isEmpty()) {
        out << unstarted << "\n";
        return 1;
    }
    TestSupport::KespProgram& program = *run.program;
    const qint64 pid = program.pid();

    // The island's tiles for a photo named as the source proposes it.
    const std::optional<QPoint> tileInPanel = TestSupport::notchTileAt(1, {QUrl::fromLocalFile(run.photo)});
    if (!tileInPanel) {
        out << "the island has no second tile for a photo\n";
        return 1;
    }
    TestSupport::OtherProgram source;
    if (!source.startDirectSaveSource(QFileInfo(run.photo).fileName().toUtf8(), QStringLiteral("none"), run.photo,
                                      {QStringLiteral("paced")})) {
        out << "the drag source did not start\n";
        return 1;
    }
    TestSupport::XTestInput pointer;
    auto letGo = qScopeGuard([&] { pointer.release(); });
    QString dragFailure;
    if (!NotchBench::dragOntoTile(pointer, source, program, *tileInPanel, &dragFailure)) {
        out << dragFailure << "\n" << program.output() << "\n";
        return 1;
    }
    // The drop: the island asks the source to save the photo, and waits.
    letGo.dismiss();
    pointer.release();
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    if (!TestSupport::waitFor([&] { return source.output().contains("asked "); })) {
        out << "the island never asked the source for the photo: " << QString::fromUtf8(source.output()) << "\n";
        return 1;
    }
    // The island stays open at its full height while it works; the done face is low.
    const auto working = [&] {
        return program.panelShown() &&
               program.inputRegion().boundingRect().height() >= Catch::NotchLayout::open.height();
    };
    TestSupport::pump(std::max<int>(0, kSettleMs - int(sinceDrop.elapsed())));
    if (!working()) {
        out << "the island did not show the job at work\n";
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    const ProcessTime::Sample before = ProcessTime::sample(pid, clock);
    const double from = sinceDrop.elapsed() / 1000.0;
    TestSupport::pump(int(seconds * 1000));
    const ProcessTime::Sample after = ProcessTime::sample(pid, clock);
    const double to = sinceDrop.elapsed() / 1000.0;
    if (!working()) {
        out << "the island no longer showed the job at work at the end: the figures are not of the wait\n";
        return 1;
    }
    const double wall = (after.nanoseconds - before.nanoseconds) / 1e9;
    const double processor = after.processor - before.processor;
    out << QStringLiteral("a promised photo dropped on the island's second tile, its source never answering:\n");
    out << QStringLiteral("  working, %1 s to %2 s after the drop: %3 s, processor %4 s: %5 ms a second, "
                          "%6 % of a core\n")
               .arg(from, 0, 'f', 1)
               .arg(to, 0, 'f', 1)
               .arg(wall, 0, 'f', 1)
               .arg(processor, 0, 'f', 2)
               .arg(1000 * processor / wall, 0, 'f', 0)
               .arg(100 * processor / wall, 0, 'f', 1);
    out << "    by thread:";
    ProcessTime::writeByThread(out, ProcessTime::byThread(before, after));
    out << "\n";
    out << "load averages after: " << Peers::loadAverage() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return NotchBench::runOnX(argc, argv, "notch_working_bench", drive);
}
