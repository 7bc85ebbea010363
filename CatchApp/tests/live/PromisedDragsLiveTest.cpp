// Runs under an X server (scripts/x11-run): the real kesp program, started
// afresh with a home of its own, and ten drags in a row of files that another
// program promises through direct save (a picture, a PDF, a text in turn),
// each up to the notch and onto the tile of a job for its kind of file. Each
// drag must open the island with its file's jobs, and each drop must have the
// file asked for, written into the program's holding folder, and the tile's
// job run on it. The program is watched from outside, as a person sees it:
// its panel's input region says where the island takes the pointer, the drag
// source hears whether a point takes the drop and what was asked of it, and
// the files say what was made. Where the job's tile lies comes from the
// program's own ranking of the jobs for the promised file. Each step waits
// for the state the next one needs, never for a time.
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Panel/NotchLayout.h"
#include "CatchApp/Registry/Rack.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegion>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using TestSupport::waitFor;

// The panel the island lives in: 860 x 560, hanging from the top of the screen.
constexpr QSize kPanel{860, 560};
// A point in the picture of the island's first tile, in the panel's own
// coordinates: above the tile's words and ways. The other tiles lie in rows
// of four, a tile and a gap apart.
constexpr QPoint kFirstTile{204, 130};

// One kind of promised file: what the source proposes, the job whose tile it
// is dropped on, and whether a file in Downloads is what that job made of it.
struct Kind {
    const char* name;       // proposed, with a number before the extension
    const char* extension;
    const char* job;        // "photrel.jpg"
    QString (*make)(const QDir& folder);
    bool (*made)(const QString& path);
};

QString makePicture(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("drawn.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(236, 232, 226));
    QPainter painter(&image);
    painter.setBrush(QColor(40, 120, 220));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(160, 100), 60, 60);
    painter.end();
    return image.save(path) ? path : QString();
}

QString makePdf(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("written.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    painter.drawText(QRect(200, 200, 4000, 800), QStringLiteral("Minutes of the harbour meeting"));
    writer.newPage();
    painter.drawText(QRect(200, 200, 4000, 800), QStringLiteral("The second page"));
    painter.end();
    return QFileInfo(path).size() > 0 ? path : QString();
}

QString makeText(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("written.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("Buy bread, ropes and a lantern.\n");
    return path;
}

bool fileStartsWith(const QString& path, const QByteArray& start)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(start.size()) == start;
}

const Kind kKinds[] = {
    {"Harbour", "png", "photrel.jpg", &makePicture,
     [](const QString& path) { return QImageReader(path).format() == "jpeg"; }},
    {"Minutes", "pdf", "leafrin.shrink", &makePdf, [](const QString& path) { return fileStartsWith(path, "%PDF"); }},
    {"Errands", "txt", "holdra.zip", &makeText, [](const QString& path) { return fileStartsWith(path, "PK"); }},
};

// Where the tile of the job lies on the island the program opens for a
// promised file of the kind (panel coordinates), by the program's own
// ranking; none when the island has no tile for it.
std::optional<QPoint> tileFor(const Kind& kind)
{
    const QList<QUrl> standIn{QUrl::fromLocalFile(QStringLiteral("/promised/promised-1.") +
                                                  QString::fromLatin1(kind.extension))};
    const QList<Catch::CatchJob> ranked = Catch::CatchRanker::ranked(
        CatchApp::Rack::allJobs(standIn), standIn, std::nullopt, Catch::CatchRanker::defaultOrder());
    const QList<Catch::NotchChoice> choices = Catch::NotchChoice::pick(ranked, Catch::NotchLayout::choices);
    const QList<QList<int>> rows = Catch::GridFace::rows(int(choices.size()));
    const QSizeF step = Catch::NotchLayout::tile + QSizeF(Catch::NotchLayout::gap, Catch::NotchLayout::gap);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            if (choices[rows[row][column]].id() == QLatin1String(kind.job))
                return kFirstTile + QPoint(int(column * step.width()), int(row * step.height()));
        }
    }
    return std::nullopt;
}

// The real program on this X server, with a home, settings, Downloads and
// temporary folder of its own.
class Program {
public:
    explicit Program(const QString& home) : m_home(home)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Program()
    {
        stop();
        xcb_disconnect(m_connection);
    }

    QString downloads() const { return m_home + QStringLiteral("/Downloads"); }
    QString temporary() const { return m_home + QStringLiteral("/tmp"); }

    bool start()
    {
        for (const char* folder : {"Downloads", "tmp", ".config", ".local/share", ".cache"})
            QDir(m_home).mkpath(QString::fromLatin1(folder));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("TMPDIR"), temporary());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(KESP_PROGRAM), {});
        return m_process.waitForStarted();
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    QByteArray output()
    {
        m_output += m_process.readAll();
        return m_output;
    }

    // The panel's window, once the program has made it; none before.
    xcb_window_t panel()
    {
        if (m_panel != XCB_WINDOW_NONE)
            return m_panel;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && m_panel == XCB_WINDOW_NONE; ++i) {
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, children[i]), nullptr);
            if (geometry && geometry->width == kPanel.width() && geometry->height == kPanel.height() &&
                geometry->y == 0)
                m_panel = children[i];
            std::free(geometry);
        }
        std::free(tree);
        return m_panel;
    }

    // Where the panel lies on the screen; empty before it is made.
    QRect panelFrame()
    {
        const xcb_window_t window = panel();
        if (window == XCB_WINDOW_NONE)
            return {};
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        QRect frame;
        if (geometry)
            frame = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        std::free(geometry);
        return frame;
    }

    // Where the panel takes the pointer now (its input shape), in its own
    // coordinates; empty while it lets everything through, or before it is made.
    QRegion inputRegion() { return shape(XCB_SHAPE_SK_INPUT); }
    // Whether a drag at the point (panel coordinates) reaches the panel: the
    // point lies where it takes the pointer and where it is drawn at all
    // (without a compositing manager the panel is cut to the island's outline).
    bool reaches(const QPoint& point) { return (inputRegion() & shape(XCB_SHAPE_SK_BOUNDING)).contains(point); }

    // Whether the panel is mapped.
    bool panelShown()
    {
        const xcb_window_t window = panel();
        if (window == XCB_WINDOW_NONE)
            return false;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return shown;
    }

private:
    QRegion shape(xcb_shape_kind_t kind)
    {
        const xcb_window_t window = panel();
        if (window == XCB_WINDOW_NONE)
            return {};
        xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
            m_connection, xcb_shape_get_rectangles(m_connection, window, kind), nullptr);
        QRegion region;
        if (reply) {
            const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply);
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
                region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        }
        std::free(reply);
        return region;
    }

    QString m_home;
    QProcess m_process;
    QByteArray m_output;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_panel = XCB_WINDOW_NONE;
};

// The line the source printed after the prefix, or nothing.
std::optional<QByteArray> lineAfter(const QByteArray& output, const QByteArray& prefix)
{
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return std::nullopt;
}

class PromisedDragsLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(inputs.isValid());
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        program = std::make_unique<Program>(home.path());
        ASSERT_TRUE(program->start()) << "kesp did not start";
        // A fresh start greets the new user once it watches the desktop's drags.
        TestSupport::Desktop desk;
        ASSERT_TRUE(desk.isUsable());
        ASSERT_TRUE(desk.waitFor([&] { return desk.titles().join(u'\n').contains(QStringLiteral("Welcome to")); }))
            << "kesp never showed its welcome window: " << program->output().toStdString();
    }

    void TearDown() override
    {
        source.stop();
        program.reset();
        windowManager.stop();
    }

    // One promised drag from the source up to the notch and onto the first
    // tile; the reason it went wrong, or empty when everything came.
    QString dragOnce(int number, const Kind& kind)
    {
        const QString file = kind.make(QDir(inputs.path()));
        if (file.isEmpty())
            return QStringLiteral("the test could not make its file");
        const QByteArray base = QByteArray(kind.name) + ' ' + QByteArray::number(number);
        const QByteArray name = base + '.' + kind.extension;
        const std::optional<QPoint> tileInPanel = tileFor(kind);
        if (!tileInPanel)
            return QStringLiteral("the island has no tile for ") + QString::fromLatin1(kind.job);
        if (!source.startDirectSaveSource(name, QStringLiteral("S"), file))
            return QStringLiteral("the source did not start");
        const auto handled = [&] { return source.waitUntilHandled(); };
        // A drag that goes wrong still lets go of the button, once.
        auto letGo = qScopeGuard([&] { pointer.release(); });

        // Up to the notch, each move handled by the source before the next.
        pointer.moveTo({200, 200});
        pointer.press();
        if (!pointer.glide({200, 200}, {240, 60}, 10, handled))
            return QStringLiteral("the source never handled a step of the drag");
        const QPoint notch(QGuiApplication::primaryScreen()->geometry().center().x(), 12);
        if (!pointer.glide({240, 60}, notch, 16, handled))
            return QStringLiteral("the source never handled a step towards the notch");
        // The island opens (the last one's result may still show, smaller)
        // and the panel takes the pointer over the job's tile.
        const auto open = [&] {
            return program->panelShown() &&
                   program->inputRegion().boundingRect().height() >= Catch::NotchLayout::open.height() &&
                   program->reaches(*tileInPanel);
        };
        if (!waitFor(open))
            return QStringLiteral("the island never opened");
        const QPoint tile = program->panelFrame().topLeft() + *tileInPanel;
        if (!pointer.glide(notch, tile, 8, handled))
            return QStringLiteral("the source never handled a step towards the tile");
        if (!waitFor([&] { return source.dropTaken(); }))
            return QStringLiteral("the open island never took the drop over the tile; the source said: ") + said();

        // The drop: the source is asked for its file, writes it, and hears the drop is done.
        letGo.dismiss();
        pointer.release();
        if (!waitFor([&] { return source.output().contains("finished") || source.output().contains("cancelled"); },
                     30000))
            return QStringLiteral("the source never heard the drop was over");
        const std::optional<QByteArray> asked = lineAfter(source.output(), "asked ");
        if (!asked)
            return QStringLiteral("the drop was refused without asking for the file; the source said: ") + said();
        if (!source.output().contains("finished 1"))
            return QStringLiteral("the source was told the drop was not taken");
        const QString written = QUrl::fromEncoded(*asked).toLocalFile();
        // A fresh folder of its own inside the program's holding folder.
        const QString holding = QFileInfo(QFileInfo(written).path()).path();
        if (QFileInfo(holding).fileName() != u"ChipHolding" || !holding.startsWith(home.path() + u'/'))
            return QStringLiteral("the file was asked for outside the holding folder: ") + written;
        if (QFileInfo(written).fileName() != QString::fromUtf8(name))
            return QStringLiteral("the file was asked for under another name: ") + written;

        // The tile's job made its file of this kind in Downloads.
        const auto made = [&] {
            const QFileInfoList files = QDir(program->downloads()).entryInfoList(QDir::Files);
            return std::any_of(files.begin(), files.end(), [&](const QFileInfo& each) {
                return each.fileName().startsWith(QString::fromUtf8(base)) && kind.made(each.filePath());
            });
        };
        if (!waitFor(made))
            return QStringLiteral("%1 made nothing of the file in Downloads (%2)")
                .arg(QString::fromLatin1(kind.job), QDir(program->downloads()).entryList(QDir::Files).join(u", "));
        return {};
    }

    // What the source told of the drag, without its answers to the test's markers.
    QString said()
    {
        QStringList lines;
        for (const QByteArray& line : source.output().split('\n'))
            if (!line.isEmpty() && !line.startsWith("handled "))
                lines << QString::fromUtf8(line);
        return lines.join(QStringLiteral("; "));
    }

    // The island is done with the drag: it shows its result (the done face,
    // far smaller than the open island) or has folded away, so the next drag
    // starts a catch of its own.
    bool settled()
    {
        return waitFor(
            [&] { return program->inputRegion().boundingRect().height() < Catch::NotchLayout::open.height() / 2; });
    }

    QTemporaryDir home;
    QTemporaryDir inputs;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(PromisedDragsLive, TenPromisedDragsInARowFromAFreshStartEachOpenTheIslandAndEachDropReceivesTheFile)
{
    constexpr int kDrags = 10;
    QStringList failures;
    for (int number = 1; number <= kDrags; ++number) {
        const Kind& kind = kKinds[(number - 1) % std::size(kKinds)];
        QString failure = dragOnce(number, kind);
        if (!settled() && failure.isEmpty())
            failure = QStringLiteral("the island never showed the result");
        if (!failure.isEmpty())
            failures << QStringLiteral("drag %1 (%2): %3").arg(number).arg(QString::fromLatin1(kind.extension), failure);
        source.stop();
        ASSERT_TRUE(program->running()) << "kesp ended: " << program->output().toStdString();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << kDrags << " drags went wrong:\n"
                                    << failures.join(u'\n').toStdString() << "\nkesp said:\n"
                                    << program->output().toStdString();
}
