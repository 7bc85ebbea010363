// How soon the island follows a hand that hops from one of its tiles to
// another: the real kesp program, started afresh, with a photo dragged from
// another program (one that moves its drag as a GTK program does, or a Qt
// program), up to the notch and onto a tile. From there the pointer hops to
// another tile in three moves 4 ms apart and stops. Meanwhile the picture of
// the header's trailing part, where the island names the aimed tile's job,
// is read from the X server over and over: the time from the pointer's stop
// to its first visible change is the hop's latency, and the time until it
// shows the new tile's job as it does at rest, its settling. Each hop starts
// from rest.
//
//   scripts/x11-run 1920x1080x24 build-bench/bench/notch_hop_bench
//       [--hops N] [--source gtk|qt] [--cores LIST] [--busy] [--kesp PROGRAM] [--work DIR]
//
// --cores holds the program to those cores (a taskset list); --busy keeps
// every other core busy meanwhile with stress-ng (with --cores only);
// --kesp runs another build of the program (one from another tree, to
// compare) instead of the one built beside this bench.
//
// Before the island drew a change after a rest at once, its values started
// from the change and every tile kept its card, and after (40 hops a run,
// from a GTK-like source, builds before and after run in turn on the shared
// machine):
//   idle (load 2-11 on 8 cores): median 30.0, 33.4 and 30.1 ms, worst 66.1,
//     65.7 and 52.1; after, median 25.1, 25.9, 24.0 and 24.7, worst 35.6,
//     98.7, 32.9 and 32.0 (one hop of the 160 over 50 ms);
//   held to cores 2 and 3, the six others busy (stress-ng at the usual
//     priority): median 26.8, 26.4 and 24.9, worst 58.9, 45.4 and 54.1;
//     after, 20.6, 19.3 and 23.5, worst 44.5, 57.3 and 36.9;
//   every core busy (stress-ng --cpu 8, load 8-19): median 81.4, 75.5 and
//     68.9, worst 183, 174 and 141 (13, 15 and 7 hops of 40 over 100 ms);
//     after, 52.7, 51.6 and 48.3, worst 133, 108 and 96 (2, 2 and none).
// The header settles on the new job about 0.4 s after the stop, as its
// spring takes it, before and after.

#include "bench/peers/Measuring.h"
#include "bench/support/NotchBench.h"
#include "bench/support/ProcessTime.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchSpot.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/NotchTiles.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/XTestInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTextStream>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// A change of more than this in any channel of any pixel is one a person sees.
constexpr int kVisible = 8;
// How long the header must stay as it is to count as at rest, the first time
// the pointer rests on a tile.
constexpr int kRestMs = 400;
// A hop the header never follows within this long counts as this long.
constexpr int kGiveUpMs = 3000;

// Reads an area of the screen from the X server, on a connection of its own.
class ScreenArea {
public:
    explicit ScreenArea(const QRect& area) : m_connection(xcb_connect(nullptr, nullptr)), m_area(area)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~ScreenArea() { xcb_disconnect(m_connection); }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    QByteArray read() const
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(m_area.x()), int16_t(m_area.y()),
                          uint16_t(m_area.width()), uint16_t(m_area.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        const QByteArray bytes(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                               xcb_get_image_data_length(reply));
        std::free(reply);
        return bytes;
    }

    // Whether two readings differ where a person would see it.
    static bool differ(const QByteArray& a, const QByteArray& b)
    {
        if (a.size() != b.size())
            return true;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (std::abs(int(uchar(a[i])) - int(uchar(b[i]))) > kVisible)
                return true;
        }
        return false;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    QRect m_area;
};

// Reads the area until it has stayed as it is for kRestMs; what it then shows.
QByteArray atRest(const ScreenArea& area)
{
    QElapsedTimer since;
    since.start();
    QByteArray last = area.read();
    while (since.elapsed() < kRestMs) {
        QThread::msleep(5);
        const QByteArray now = area.read();
        if (ScreenArea::differ(now, last)) {
            last = now;
            since.restart();
        }
    }
    return last;
}

struct Hop {
    int from = 0;
    int to = 0;
    double firstChange = 0;  // ms from the pointer's stop
    double settled = 0;
};

// The pointer hops from one tile to another in three moves 4 ms apart, as a
// quick hand does; then the area is read until it first changes, and until it
// shows what it shows at rest over the new tile.
Hop hop(TestSupport::XTestInput& pointer, const ScreenArea& area, QPoint from, QPoint to, const QByteArray& before,
        const QByteArray& rest)
{
    Hop h;
    pointer.moveTo(from + (to - from) / 3);
    pointer.moveTo(from + (to - from) * 2 / 3, 4);
    pointer.moveTo(to, 4);
    QElapsedTimer stopped;
    stopped.start();
    std::optional<double> changed;
    while (stopped.elapsed() < kGiveUpMs) {
        const QByteArray now = area.read();
        const double at = stopped.nsecsElapsed() / 1e6;
        if (!changed && ScreenArea::differ(now, before))
            changed = at;
        if (!ScreenArea::differ(now, rest)) {
            h.firstChange = changed.value_or(at);
            h.settled = at;
            return h;
        }
        QThread::usleep(500);
    }
    h.firstChange = changed.value_or(kGiveUpMs);
    h.settled = kGiveUpMs;
    return h;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void report(QTextStream& out, const QString& what, const std::vector<double>& values)
{
    out << QStringLiteral("  %1 median %2 ms, worst %3 ms, over %4 hops; over 50 ms: %5, over 100 ms: %6\n")
               .arg(what, -34)
               .arg(median(values), 0, 'f', 1)
               .arg(*std::max_element(values.begin(), values.end()), 0, 'f', 1)
               .arg(values.size())
               .arg(std::count_if(values.begin(), values.end(), [](double v) { return v > 50; }))
               .arg(std::count_if(values.begin(), values.end(), [](double v) { return v > 100; }));
}

int drive(const QStringList& arguments)
{
    QTextStream out(stdout);
    int hops = 40;
    bool qtSource = false;
    QString cores;
    NotchBench::Options options{QString(), QStringLiteral(KESP_PROGRAM)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (options.take(arguments, i))
            continue;
        const QString next = arguments.value(i + 1);
        if (arguments[i] == u"--hops")
            hops = std::max(1, next.toInt());
        else if (arguments[i] == u"--source")
            qtSource = next == u"qt";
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
    std::vector<QPoint> tilesInPanel;
    for (int i = 0;; ++i) {
        const std::optional<QPoint> tile = TestSupport::notchTileAt(i, files);
        if (!tile)
            break;
        tilesInPanel.push_back(*tile);
    }
    if (tilesInPanel.size() < 2) {
        out << "the island has fewer than two tiles for a photo\n";
        return 1;
    }
    TestSupport::OtherProgram source;
    const bool started = qtSource ? source.startDragSource({photo})
                                  : source.startDirectSaveSource(QFileInfo(photo).fileName().toUtf8(),
                                                                 QStringLiteral("F"), photo,
                                                                 {QStringLiteral("uri"), QStringLiteral("paced")});
    if (!started) {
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
    if (!NotchBench::dragOntoTile(pointer, source, program, tilesInPanel[0], &dragFailure)) {
        out << dragFailure << "\n" << program.output() << "\n";
        return 1;
    }
    const QPoint panel = program.panelFrame().topLeft();
    // The tile lit, its preview played, the photo's cut-out worked out.
    ProcessTime::waitUntilQuiet(program.pid(), 30'000);

    // The header's trailing part, where the aimed tile's job is named, clear
    // of the tiles below it.
    Catch::NotchModel model;
    model.setNotch(Catch::NotchSpot::on(QGuiApplication::primaryScreen()));
    const QRectF header = Catch::GridFace::layout(model, nullptr).header;
    const QRect named = QRectF(header.right() - header.width() / 2, header.top() + 4, header.width() / 2,
                               header.height() - 8)
                            .toAlignedRect()
                            .translated(panel);
    const ScreenArea area(named);

    // Each tile once, unmeasured, for what the header shows at rest on it.
    std::vector<QByteArray> rest(tilesInPanel.size());
    rest[0] = atRest(area);
    for (size_t i = 1; i < tilesInPanel.size(); ++i) {
        pointer.moveTo(panel + tilesInPanel[i]);
        rest[i] = atRest(area);
    }
    int at = int(tilesInPanel.size()) - 1;

    out << QStringLiteral("%1 hops between the island's %2 tiles, a photo (4000 × 3000 JPEG) dragged from %3 "
                          "source; the header's job read at %4,%5 %6 × %7:\n")
               .arg(hops)
               .arg(tilesInPanel.size())
               .arg(qtSource ? QStringLiteral("a Qt") : QStringLiteral("a GTK-like"))
               .arg(named.x())
               .arg(named.y())
               .arg(named.width())
               .arg(named.height());
    out.flush();
    std::vector<double> first;
    std::vector<double> settled;
    QStringList each;
    const int count = int(tilesInPanel.size());
    for (int n = 0; n < hops; ++n) {
        // A fixed round that visits near and far tiles alike.
        const int to = (at + 1 + (n * 5) % (count - 1)) % count;
        const QByteArray before = area.read();
        const Hop h = hop(pointer, area, panel + tilesInPanel[size_t(at)], panel + tilesInPanel[size_t(to)], before,
                          rest[size_t(to)]);
        first.push_back(h.firstChange);
        settled.push_back(h.settled);
        each << QStringLiteral("%1→%2 %3/%4").arg(at).arg(to).arg(h.firstChange, 0, 'f', 0).arg(h.settled, 0, 'f', 0);
        at = to;
        // From rest, as a hand pauses between hops.
        atRest(area);
    }
    report(out, QStringLiteral("pointer stop → first change"), first);
    report(out, QStringLiteral("pointer stop → new tile's job shown"), settled);
    out << "  each hop (from→to first/settled ms): " << each.join(QStringLiteral(", ")) << "\n";
    if (!source.dropTaken())
        out << "  the island no longer took the drop at the end\n";
    out << "load averages after: " << Peers::loadAverage() << "\n";

    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return NotchBench::runOnX(argc, argv, "notch_hop_bench", drive);
}
