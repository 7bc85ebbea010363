// The PDF jobs as a person runs them: the real kesp program, started afresh
// and held to two cores, with a document dragged from another program up to
// the notch and dropped on the job's tile; against Ghostscript's /screen
// setting on the same cores, in the same run, the two taking turns. This is
// what peers_bench cannot see: the island drawn while the job runs, the
// result shown after it, and whatever else the resident program does around
// a job.
//
//   scripts/x11-run 1920x1080x24 build-bench/bench/notch_drop_bench
//       [--rows camera-shrink,camera-fit,scan-shrink,scan-fit,text200-shrink,text200-fit]
//       [--rounds N] [--pair 0,1] [--busy] [--each] [--work DIR] [--kesp PROGRAM]
//
// The rows: camera-shrink and camera-fit ("Shrink it" and "Under 2 MB" on 20
// pages of 12 MP camera photos), scan-shrink and scan-fit (a page of text and
// 19 photos of 2400 × 1800, drawn by ImageMagick), text200-shrink and
// text200-fit (200 pages of text, each with a photo); camera-shrink,
// camera-fit and text200-shrink unless told. For each row the
// program starts afresh; its first drop is reported apart, then N warm
// drops (5 unless told) and N runs of gs take turns. For each drop it takes
// the program's wall and processor time (user and system, every thread, from
// /proc/<pid>/stat) from the release of the button to the job's file in
// place and to the result on the island, its page faults, and what each of
// its threads spent meanwhile (by thread name, /proc/<pid>/task). After the
// result a click elsewhere folds the island; what the program spends from
// the result until it is quiet (5 s after the fold at most) is its tail, and
// what it spends in the 2 s after that, at rest, is given too. gs's times
// are its whole process's. With --busy, stress-ng keeps every other core
// busy meanwhile; with --each, every drop and every run of gs is printed.
// --kesp runs another build of the program (one from another tree, to
// compare) instead of the one built beside this bench.
// The figures are medians, each with its least and most.
//
// What runs beside the program (the X server, the window manager, the drag
// source and this program) should run on other cores than the pair, and
// other work kept off the pair: e.g.
//   nice -n -20 taskset -c 2-7 scripts/x11-run 1920x1080x24 build-bench/bench/notch_drop_bench

#include "bench/peers/Measuring.h"
#include "bench/peers/PdfInputs.h"
#include "bench/support/NotchBench.h"
#include "bench/support/ProcessTime.h"
#include "Catch/Panel/NotchLayout.h"
#include "Platform/Image/VipsRuntime.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/NotchTiles.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include <unistd.h>

namespace {

using ProcessTime::byThread;
using ProcessTime::Sample;
using ProcessTime::sample;
using ProcessTime::waitUntilQuiet;
using TestSupport::waitFor;

struct Document {
    QString file;
    QString about;
    // Gives why the document could not be written, or nothing.
    std::function<QString(const QString& path)> write;
};

struct RowKind {
    QString id;
    QString document;  // a key of documents()
    QString job;       // the tile's job
    QString made;      // what the job's file's name ends with
};

const QHash<QString, Document>& documents()
{
    static const QHash<QString, Document> all{
        {QStringLiteral("camera"),
         {QStringLiteral("camera.pdf"), QStringLiteral("20 pages of 12 MP camera photos"),
          [](const QString& path) {
              Peers::PdfInputs::writeCameraPhotos(path, 20);
              return QString();
          }}},
        {QStringLiteral("scan"),
         {QStringLiteral("scan.pdf"), QStringLiteral("a page of text and 19 photos of 2400 × 1800"),
          [](const QString& path) {
              return Peers::PdfInputs::writeScanLikePhotos(path, [](const QString& name) {
                  return QStandardPaths::findExecutable(name);
              });
          }}},
        {QStringLiteral("text200"),
         {QStringLiteral("text200.pdf"), QStringLiteral("200 pages of text, each with a photo"),
          [](const QString& path) {
              Peers::PdfInputs::writeTextAndPictures(path, 200);
              return QString();
          }}},
    };
    return all;
}

const QList<RowKind>& rowKinds()
{
    static const QList<RowKind> all{
        {QStringLiteral("camera-shrink"), QStringLiteral("camera"), QStringLiteral("leafrin.shrink"),
         QStringLiteral(" smaller.pdf")},
        {QStringLiteral("camera-fit"), QStringLiteral("camera"), QStringLiteral("leafrin.fit-2mb"),
         QStringLiteral(" under 2 MB.pdf")},
        {QStringLiteral("scan-shrink"), QStringLiteral("scan"), QStringLiteral("leafrin.shrink"),
         QStringLiteral(" smaller.pdf")},
        {QStringLiteral("scan-fit"), QStringLiteral("scan"), QStringLiteral("leafrin.fit-2mb"),
         QStringLiteral(" under 2 MB.pdf")},
        {QStringLiteral("text200-shrink"), QStringLiteral("text200"), QStringLiteral("leafrin.shrink"),
         QStringLiteral(" smaller.pdf")},
        {QStringLiteral("text200-fit"), QStringLiteral("text200"), QStringLiteral("leafrin.fit-2mb"),
         QStringLiteral(" under 2 MB.pdf")},
    };
    return all;
}

// ------------------------------------------------------------------- one drop

struct Drop {
    double toFile = 0, toShown = 0;                 // wall, from the release
    double processorToFile = 0, processorToShown = 0;
    qint64 faults = 0;                               // page faults, to the result
    double tail = 0;     // processor, from the result until quiet (5 s after the fold at most)
    double resting = 0;  // processor per second in the 2 s after that
    std::map<QString, double> threads;              // to the result
};

class Bench {
public:
    Bench(const QString& program, const QString& work, const QString& pair)
        : m_program(program), m_work(work), m_pair(pair)
    {
    }

    // One row: a fresh program, its first drop, then the warm drops and gs in turns.
    bool row(const RowKind& kind, int rounds, QTextStream& out);
    // Each drop and each run of gs on a line of its own.
    bool verbose = false;

private:
    std::optional<Drop> drop(TestSupport::KespProgram& program, const RowKind& kind, const QString& document,
                             int number, QString* failure);

    QString m_program;
    QString m_work;
    QString m_pair;
    TestSupport::XTestInput m_pointer;
    QElapsedTimer m_clock;
};

std::optional<Drop> Bench::drop(TestSupport::KespProgram& program, const RowKind& kind, const QString& document,
                                int number, QString* failure)
{
    const auto fail = [&](const QString& why) {
        *failure = why;
        return std::nullopt;
    };
    // A folder of its own for each drop: the job writes beside the document.
    const QString folder = m_work + QStringLiteral("/drops/%1-%2").arg(kind.id).arg(number);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString input = folder + u'/' + QFileInfo(document).fileName();
    if (::link(QFile::encodeName(document).constData(), QFile::encodeName(input).constData()) != 0 &&
        !QFile::copy(document, input))
        return fail(QStringLiteral("could not put the document in ") + folder);
    const QString made = folder + u'/' + QFileInfo(document).completeBaseName() + kind.made;
    const std::optional<QPoint> tileInPanel = TestSupport::notchTileOf(kind.job, {QUrl::fromLocalFile(input)});
    if (!tileInPanel)
        return fail(QStringLiteral("the island has no tile for ") + kind.job);

    // The source drags the file as a plain file (its direct save is never
    // asked for when the drop brings the file itself), on xcb alone: it
    // answers the program's every question at once, whatever its own load.
    TestSupport::OtherProgram source;
    if (!source.startDirectSaveSource(QFileInfo(input).fileName().toUtf8(), QStringLiteral("F"), input,
                                      {QStringLiteral("uri")}))
        return fail(QStringLiteral("the drag source did not start"));
    auto letGo = qScopeGuard([&] { m_pointer.release(); });
    QString dragFailure;
    if (!NotchBench::dragOntoTile(m_pointer, source, program, *tileInPanel, &dragFailure))
        return fail(dragFailure);

    // The drop, and the job.
    const qint64 pid = program.pid();
    const Sample released = sample(pid, m_clock);
    letGo.dismiss();
    m_pointer.release();
    std::optional<Sample> placed;
    std::optional<Sample> shown;
    const auto resultShown = [&] {
        const int height = program.inputRegion().boundingRect().height();
        return height > 0 && height < Catch::NotchLayout::open.height() / 2;
    };
    QElapsedTimer bound;
    bound.start();
    while (!shown && bound.elapsed() < 600'000) {
        if (!placed && QFileInfo::exists(made))
            placed = sample(pid, m_clock);
        if (placed && resultShown())
            shown = sample(pid, m_clock);
        else
            TestSupport::pump(2);
    }
    if (!shown)
        return fail(QStringLiteral("no result within 10 minutes; the folder holds %1")
                        .arg(QDir(folder).entryList(QDir::Files).join(QStringLiteral(", "))));

    // A click away from the island folds it, as a person does once they have read it.
    const int notchX = QGuiApplication::primaryScreen()->geometry().center().x();
    m_pointer.moveTo(QPoint(notchX - 600, 800));
    m_pointer.press();
    m_pointer.release();
    if (!waitFor([&] { return !program.panelShown() || program.inputRegion().isEmpty(); }))
        return fail(QStringLiteral("the island never folded"));
    // Then until it is quiet, or 5 s at most; and what it spends in the 2 s after.
    waitUntilQuiet(pid, 5000);
    const Sample quiet = sample(pid, m_clock);
    TestSupport::pump(2000);
    const Sample after = sample(pid, m_clock);
    source.stop();

    Drop d;
    d.toFile = (placed->nanoseconds - released.nanoseconds) / 1e9;
    d.toShown = (shown->nanoseconds - released.nanoseconds) / 1e9;
    d.processorToFile = placed->processor - released.processor;
    d.processorToShown = shown->processor - released.processor;
    d.faults = shown->faults - released.faults;
    d.tail = quiet.processor - shown->processor;
    d.resting = (after.processor - quiet.processor) / ((after.nanoseconds - quiet.nanoseconds) / 1e9);
    d.threads = byThread(released, *shown);
    QDir(folder).removeRecursively();
    return d;
}

// ------------------------------------------------------------------- reports

struct Spread {
    double median = 0, least = 0, most = 0;
};

Spread spread(QList<double> values)
{
    Spread s;
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.least = values.first();
    s.most = values.last();
    return s;
}

QString seconds(const Spread& s)
{
    return QStringLiteral("%1 s (%2–%3)").arg(s.median, 0, 'f', 2).arg(s.least, 0, 'f', 2).arg(s.most, 0, 'f', 2);
}

QString ratio(double value, double peer)
{
    return peer > 0 ? QStringLiteral("%1 ×").arg(value / peer, 0, 'f', 2) : QStringLiteral("-");
}

bool Bench::row(const RowKind& kind, int rounds, QTextStream& out)
{
    m_clock.start();
    const Document& doc = documents()[kind.document];
    const QString document = m_work + u'/' + doc.file;
    if (!QFileInfo::exists(document)) {
        if (const QString unwritten = doc.write(document); !unwritten.isEmpty()) {
            out << QStringLiteral("%1: the document was not made: %2\n").arg(kind.id, unwritten);
            return false;
        }
    }
    out << QStringLiteral("%1: %2 on %3, %4 cores (%5)\n")
               .arg(kind.id, kind.job, doc.about)
               .arg(m_pair.count(u',') + 1)
               .arg(m_pair);
    out.flush();

    const QString home = m_work + QStringLiteral("/home-") + kind.id;
    QDir(home).removeRecursively();
    TestSupport::KespProgram program(m_program, home, m_pair);
    if (const QString unstarted = NotchBench::startWelcomed(program); !unstarted.isEmpty()) {
        out << "  " << unstarted << "\n";
        return false;
    }

    const QStringList gs{QStringLiteral("gs"), QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                         QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                         QStringLiteral("-dPDFSETTINGS=/screen"),
                         QStringLiteral("-sOutputFile=") + m_work + QStringLiteral("/gs.pdf"), document};
    const Peers::Mode mode{QStringLiteral("pair"), QString(), m_pair, false};
    QList<Drop> drops;
    QList<double> gsWall, gsProcessor;
    QString failure;
    for (int number = 0; number <= rounds; ++number) {
        // The first drop alone, then the program and gs in turns, each going first every other round.
        const bool gsFirst = number > 0 && number % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) != gsFirst) {
                const std::optional<Drop> d = drop(program, kind, document, number, &failure);
                if (!d) {
                    out << "  drop " << number << ": " << failure << "\n" << program.output() << "\n";
                    return false;
                }
                drops.append(*d);
                if (verbose) {
                    QStringList threads;
                    for (const auto& [name, spent] : d->threads)
                        if (spent >= 0.005)
                            threads << QStringLiteral("%1 %2").arg(name).arg(spent, 0, 'f', 2);
                    out << QStringLiteral("    drop %1: to the file %2 s, %3 s processor; to the result %4 s, %5 s "
                                          "processor, %8 page faults; tail %6 s; %7\n")
                               .arg(number)
                               .arg(d->toFile, 0, 'f', 2)
                               .arg(d->processorToFile, 0, 'f', 2)
                               .arg(d->toShown, 0, 'f', 2)
                               .arg(d->processorToShown, 0, 'f', 2)
                               .arg(d->tail, 0, 'f', 2)
                               .arg(threads.join(QStringLiteral(", ")))
                               .arg(d->faults);
                    out.flush();
                }
            } else if (number > 0) {
                const Peers::Run run = Peers::runCommand(gs, QProcessEnvironment::systemEnvironment(), mode);
                if (run.exitCode != 0) {
                    out << "  gs failed: " << run.err << "\n";
                    return false;
                }
                gsWall.append(run.seconds);
                if (verbose)
                    out << QStringLiteral("    gs: %1 s, %2 s processor\n").arg(run.seconds, 0, 'f', 2).arg(run.processor, 0, 'f', 2);
                gsProcessor.append(run.processor);
            }
        }
    }
    QFile::remove(m_work + QStringLiteral("/gs.pdf"));

    const Drop& first = drops.first();
    const QList<Drop> warm = drops.mid(1);
    QList<double> toFile, toShown, processorToFile, processorToShown, tail, resting;
    std::map<QString, double> threads;
    for (const Drop& d : warm) {
        toFile.append(d.toFile);
        toShown.append(d.toShown);
        processorToFile.append(d.processorToFile);
        processorToShown.append(d.processorToShown);
        tail.append(d.tail);
        resting.append(d.resting);
        for (const auto& [name, spent] : d.threads)
            threads[name] += spent / double(warm.size());
    }
    const Spread peerWall = spread(gsWall);
    const Spread peerProcessor = spread(gsProcessor);
    const auto line = [&](const QString& what, const Spread& wall, const Spread& processor) {
        out << QStringLiteral("  %1 wall %2 %3   processor %4 %5\n")
                   .arg(what, -30)
                   .arg(seconds(wall), -22)
                   .arg(ratio(wall.median, peerWall.median), 7)
                   .arg(seconds(processor), -22)
                   .arg(ratio(processor.median, peerProcessor.median), 7);
    };
    line(QStringLiteral("first drop, to the result"), spread({first.toShown}), spread({first.processorToShown}));
    line(QStringLiteral("warm drops, to the file"), spread(toFile), spread(processorToFile));
    line(QStringLiteral("warm drops, to the result"), spread(toShown), spread(processorToShown));
    line(QStringLiteral("gs"), peerWall, peerProcessor);
    const Spread rest = spread(resting);
    out << QStringLiteral("  from the result until quiet (5 s after the fold at most): processor %1; then %2 %3 of a core\n")
               .arg(seconds(spread(tail)))
               .arg(rest.median * 100, 0, 'f', 1)
               .arg(QStringLiteral("% (%1–%2)").arg(rest.least * 100, 0, 'f', 1).arg(rest.most * 100, 0, 'f', 1));
    out << "  the program's threads, warm drops to the result (mean processor):";
    ProcessTime::writeByThread(out, threads);
    out << "\n  " << warm.size() << " warm drops and " << gsWall.size() << " runs of gs\n";
    out.flush();
    return true;
}

int drive(const QStringList& arguments)
{
    QTextStream out(stdout);
    QStringList wanted{QStringLiteral("camera-shrink"), QStringLiteral("camera-fit"), QStringLiteral("text200-shrink")};
    int rounds = 5;
    QString pair = QStringLiteral("0,1");
    NotchBench::Options options{QString(), QStringLiteral(KESP_PROGRAM)};
    bool each = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (options.take(arguments, i))
            continue;
        const QString next = arguments.value(i + 1);
        if (arguments[i] == u"--rows")
            wanted = next.split(u',');
        else if (arguments[i] == u"--rounds")
            rounds = std::max(1, next.toInt());
        else if (arguments[i] == u"--pair")
            pair = next;
        else if (arguments[i] == u"--each")
            each = true;
        if (arguments[i] != u"--each")
            ++i;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("taskset")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) {
        out << "taskset and gs are needed\n";
        return 1;
    }
    NotchBench::Stage stage;
    if (const QString unset = stage.set(options.work, options.busy, pair); !unset.isEmpty()) {
        out << unset << "\n";
        return 1;
    }
    out << "load averages before: " << Peers::loadAverage() << "\n";
    Platform::VipsRuntime::ensureStarted();
    out << "program: " << options.kesp << "\n";
    Bench bench(options.kesp, stage.work(), pair);
    bench.verbose = each;
    for (const RowKind& kind : rowKinds()) {
        if (wanted.contains(kind.id) && !bench.row(kind, rounds, out))
            return 1;
    }
    out << "load averages after: " << Peers::loadAverage() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return NotchBench::runOnX(argc, argv, "notch_drop_bench", drive);
}
