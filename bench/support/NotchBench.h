#pragma once

// What the benches of the real, running program share around a drag onto its
// island: the stage they set (a folder to work in, the window manager, other
// cores kept busy), the program started as a new user meets it, and a drag
// from another program carried up to the notch and onto a tile. Built into
// each such bench (it needs the live test support), not into BenchSupport.
#include "bench/peers/BusyLoad.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <QTextStream>

#include <memory>
#include <optional>

namespace NotchBench {

// The options every notch bench takes: --work DIR (a fresh folder unless
// given), --kesp PROGRAM (another build of the program, one from another
// tree, to compare) and --busy (every core but the program's kept busy).
struct Options {
    QString work;
    QString kesp;
    bool busy = false;

    // Takes arguments[i] and its value if it is one of these, moving i on to
    // the last it took; whether it took it.
    bool take(const QStringList& arguments, qsizetype& i);
};

// The folder to work in (a fresh one unless given), the window manager, and
// with `busy` every core but `cores` kept busy, for as long as this lives.
class Stage {
public:
    // Why the stage could not be set, or nothing.
    QString set(const QString& work, bool busy, const QString& cores);
    QString work() const { return m_work; }

private:
    QTemporaryDir m_scratch;
    QString m_work;
    TestSupport::WindowManager m_windowManager;
    std::optional<Peers::BusyLoad> m_load;
};

// A photo as a phone takes it: 4000 × 3000, sky, sun and hills, as a JPEG;
// whether it was written.
bool writePhoto(const QString& path);

// Starts the program, waits for the welcome a fresh start greets the new user
// with once it watches the desktop's drags, then until it is quiet; why it
// did not start, or nothing.
QString startWelcomed(TestSupport::KespProgram& program);

// A run of a bench on a photo: the stage set for the options with the
// program's `cores`, the drawn photo written in its folder, and the program
// started afresh on those cores in a home of its own, welcomed.
struct PhotoRun {
    Stage stage;
    QString photo;
    std::unique_ptr<TestSupport::KespProgram> program;

    // Sets it all up, saying on `out` what the run is; why it could not be, or nothing.
    QString start(const Options& options, const QString& cores, QTextStream& out);
};

// Presses in the source's window at (200, 200) and carries the drag up to the
// notch, until the island is open and reaches the tile (at `tileInPanel`),
// then onto the tile until the island takes the drop; each step waits until
// the source has handled it. Where the tile is on the screen, or nothing and
// why in `failure`. The button stays down.
std::optional<QPoint> dragOntoTile(TestSupport::XTestInput& pointer, TestSupport::OtherProgram& source,
                                   TestSupport::KespProgram& program, QPoint tileInPanel, QString* failure);

// A bench's main(): `drive` given the arguments, on an X server through xcb.
int runOnX(int argc, char** argv, const char* name, int (*drive)(const QStringList& arguments));

} // namespace NotchBench
