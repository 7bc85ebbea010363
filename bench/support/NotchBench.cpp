/*
 * Takes a bench from its options to a drop on the running program's island. PhotoRun::start()
 * readies the stage, the photo and a welcomed program, in that order, and dragOntoTile() then
 * steers the pointer from the source's window to a tile. The setup steps return the reason they
 * failed, empty on success, while the drag returns a point or nothing.
 */
#include "bench/support/NotchBench.h"

#include "bench/peers/Measuring.h"
#include "bench/support/ProcessTime.h"
#include "Catch/Panel/NotchLayout.h"
#include "TestSupport/Live/EventWait.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include <cstdio>

namespace NotchBench {

bool Options::take(const QStringList& arguments, qsizetype& i)
{
    if (arguments[i] == u"--busy") {
        busy = true;
        return true;
    }
    // An option with a value leaves i on that value, for the caller's loop to step past: with
    // --work at index 2, i ends at 3. For a name not known here i stays put, so the caller can try
    // its own options.
    QString* value = arguments[i] == u"--work" ? &work : arguments[i] == u"--kesp" ? &kesp : nullptr;
    if (!value)
        return false;
    *value = arguments.value(++i);
    return true;
}

// The folder is made first and the load started last, so a missing window manager returns before
// any core is kept busy.
QString Stage::set(const QString& work, bool busy, const QString& cores)
{
    m_work = work.isEmpty() ? m_scratch.path() : work;
    QDir().mkpath(m_work);
    if (!m_windowManager.ensure())
        return QStringLiteral("openbox is needed");
    QString busyError;
    // Built in the member rather than locally, so the load outlives this call and ends with the
    // stage.
    if (busy)
        m_load.emplace(cores, &busyError);
    return busyError;
}

bool writePhoto(const QString& path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(32, 60, 120));
    sky.setColorAt(0.6, QColor(250, 186, 120));
    sky.setColorAt(1, QColor(60, 80, 40));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(2600, 1300), 500);
    sun.setColorAt(0, QColor(255, 240, 200));
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    p.fillRect(image.rect(), sun);
    p.setPen(Qt::NoPen);
    // Twelve overlapping hills, each a little lighter than the last: the first is centred at x 0
    // in (40, 70, 30), the last at x 4180 in (128, 125, 63), past the right edge but reaching back
    // to 3280. Their height steps through 2600, 2660 and 2720.
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor(40 + 8 * i, 70 + 5 * i, 30 + 3 * i));
        p.drawEllipse(QPointF(i * 380.0, 2600 + (i % 3) * 60), 900, 520);
    }
    p.end();
    return image.save(path, "JPEG", 90);
}

QString startWelcomed(TestSupport::KespProgram& program)
{
    if (!program.start())
        return QStringLiteral("kesp did not start");
    if (!program.waitUntilWelcomed())
        return QStringLiteral("kesp never showed its welcome window: ") + QString::fromUtf8(program.output());
    // Lets the work of starting up die down, for at most 60 s, so that it does not run into what
    // the bench does next.
    ProcessTime::waitUntilQuiet(program.pid(), 60'000);
    return {};
}

std::optional<QPoint> dragOntoTile(TestSupport::XTestInput& pointer, TestSupport::OtherProgram& source,
                                   TestSupport::KespProgram& program, QPoint tileInPanel, QString* failure)
{
    const auto fail = [&](const QString& why) {
        *failure = why;
        return std::nullopt;
    };
    // Handed to each glide, so the pointer does not run ahead of a source that is slow to take its
    // events.
    const auto handled = [&] { return source.waitUntilHandled(); };
    pointer.moveTo({200, 200});
    pointer.press();
    if (!pointer.glide({200, 200}, {240, 60}, 10, handled))
        return fail(QStringLiteral("the source never handled a step of the drag"));
    // The middle of the primary screen, at y 12: x is 959 on a screen 1920 wide that begins at 0.
    const QPoint notch(QGuiApplication::primaryScreen()->geometry().center().x(), 12);
    if (!pointer.glide({240, 60}, notch, 16, handled))
        return fail(QStringLiteral("the source never handled a step towards the notch"));
    // Being shown is not enough: the input region must also be at least as tall as the open island
    // and the tile within reach, or the drag would go on towards a tile that cannot take it yet.
    const auto open = [&] {
        return program.panelShown() &&
               program.inputRegion().boundingRect().height() >= Catch::NotchLayout::open.height() &&
               program.reaches(tileInPanel);
    };
    if (!TestSupport::waitFor(open))
        return fail(QStringLiteral("the island never opened"));
    // The panel's frame is read only once the island is open, and turns the tile's place in the
    // panel into one on the screen.
    const QPoint tile = program.panelFrame().topLeft() + tileInPanel;
    if (!pointer.glide(notch, tile, 8, handled))
        return fail(QStringLiteral("the source never handled a step towards the tile"));
    if (!TestSupport::waitFor([&] { return source.dropTaken(); }))
        return fail(QStringLiteral("the island never took the drop over the tile; the source said: ") +
                    QString::fromUtf8(source.output()).simplified());
    return tile;
}

int runOnX(int argc, char** argv, const char* name, int (*drive)(const QStringList& arguments))
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "%s runs on an X server: scripts/x11-run 1920x1080x24 %s …\n", name, argv[0]);
        return 2;
    }
    // Has to come before the QApplication, which picks its platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return drive(app.arguments());
}

QString PhotoRun::start(const Options& options, const QString& cores, QTextStream& out)
{
    if (options.busy && cores.isEmpty())
        return QStringLiteral("--busy needs --cores: the program's own cores are the ones left free");
    // An empty result means the stage is set; only then does stage.work() name a folder that the
    // photo can go into.
    if (const QString unset = stage.set(options.work, options.busy, cores); !unset.isEmpty())
        return unset;
    photo = stage.work() + QStringLiteral("/IMG_2041.jpg");
    if (!writePhoto(photo))
        return QStringLiteral("the photo could not be written");
    out << "load averages before: " << Peers::loadAverage() << "\n";
    out << "program: " << options.kesp << (cores.isEmpty() ? QString() : QStringLiteral(" on cores ") + cores)
        << (options.busy ? " with every other core busy" : "") << "\n";
    const QString home = stage.work() + QStringLiteral("/home");
    // A given work folder may still hold the home of an earlier run, and with it the program would
    // not start as for a new user.
    QDir(home).removeRecursively();
    program = std::make_unique<TestSupport::KespProgram>(options.kesp, home, cores);
    return startWelcomed(*program);
}

} // namespace NotchBench
