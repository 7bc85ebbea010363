// Files that another program promises, on a real X11 desktop (Xvfb with
// openbox): a small program drags a picture it writes only when the drop asks
// for it (direct save). The island offers the picture's jobs while the drag
// is in the air; a drop on "Make it a JPG" has the file written into a fresh
// folder of ours and the JPG made from it lands in Downloads. A source that
// hands over the bytes instead is written for, and one that writes its file
// only once the drop has ended (as engrampa does) is waited for; a picture
// dragged out of a tar or a zip in the real engrampa and file-roller is
// worked on; one that fails, says nothing, links in a file it does not
// own or proposes a name that leads elsewhere gets the failure line, and
// nothing is written outside the receiving folder. A picture dragged out of
// Chromium, which hands its bytes over, gets the picture jobs and is worked
// on. The pointer moves through XTEST;
// each step of a gesture waits for the state the next one needs, never for a
// time.
#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Catcher/ResultWords.h"
#include "Catch/Windows/NotchDropView.h"
#include "Catch/Windows/NotchPanel.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/Files/OpenWriters.h"
#include "Platform/Files/Paths.h"
#include "Platform/X11/X11Pasteboard.h"
#include "Platform/X11/XcbAtoms.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "DrawnPhoto.h"
#include "IslandStill.h"
#include "TestSupport/DrawnTarXz.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/Live/ArchiveWindow.h"
#include "TestSupport/Live/DecodingPastTheLimit.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/HeadwayWatch.h"
#include "TestSupport/Live/HeldProgram.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/SourceLooked.h"
#include "TestSupport/Live/SteppedScheduler.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>

using namespace Catch;
using TestSupport::waitFor;

namespace {

// Every file below a folder, by its path.
QStringList filesBelow(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo& each : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (each.isDir() && !each.isSymLink())
            found += filesBelow(each.filePath());
        else
            found << each.filePath();
    }
    return found;
}

using TestSupport::HeadwayWatch;

// The names of the members of a zip, in its order; empty when it cannot be read.
QStringList zipMembers(const QString& path)
{
    QStringList names;
    struct archive* in = archive_read_new();
    archive_read_support_format_zip(in);
    if (archive_read_open_filename(in, QFile::encodeName(path).constData(), 1 << 16) == ARCHIVE_OK) {
        struct archive_entry* entry = nullptr;
        while (archive_read_next_header(in, &entry) == ARCHIVE_OK)
            names << QString::fromUtf8(archive_entry_pathname(entry));
    }
    archive_read_free(in);
    return names;
}

class DirectSaveLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.local/share"));
        photo = dir.filePath(QStringLiteral("drawn.png"));
        ASSERT_TRUE(saveDrawnPhoto(photo, QColor(40, 120, 220)));
        downloads = Platform::Paths::downloads();
        QDir().mkpath(downloads);
        holding = ToolKit::FileJobPlace::holding().toLocalFile();
    }

    void TearDown() override
    {
        // A test that failed with the button held leaves it up for the next.
        pointer.release();
        pointer.roundTrip();
        source.stop();
        catcher.reset();
        windowManager.stop();
    }

    // The catcher, each receipt of a promised file given up when its source
    // was quiet for the given seconds; on the test's clock when given one
    // (the island's wait, and the receipt's own too when told), and telling
    // the test of each headway the island took in when asked.
    void makeCatcher(double limit = 30.0, std::shared_ptr<Platform::Scheduler> scheduler = {},
                     HeadwayWatch::Heard headway = {}, bool receiptsOnTheClock = false)
    {
        CatcherServices services = CatcherServices::system();
        auto board = std::dynamic_pointer_cast<Platform::X11::X11Pasteboard>(services.pasteboard);
        ASSERT_TRUE(board);
        dragBoard = board;
        if (scheduler && receiptsOnTheClock)
            board->setReceiptScheduler(scheduler);
        if (scheduler)
            services.scheduler = std::move(scheduler);
        board->setReceiptLimit(limit);
        if (headway)
            services.pasteboard = std::make_shared<HeadwayWatch>(board, std::move(headway));
        auto rack = std::make_shared<CatchApp::Rack>([] {}, [] {});
        catcher = std::make_unique<NotchCatcher>(rack, std::make_shared<ToolKit::MemoryDefaults>(),
                                                 QStringLiteral("catch.enabled"), services);
        catcher->start();
        ASSERT_TRUE(catcher->isStarted()) << catcher->unavailableReason().toStdString();
    }

    int tileOf(const QString& job) const
    {
        for (int i = 0; i < catcher->model().choices().size(); ++i) {
            if (catcher->model().choices()[i].job.id() == job)
                return i;
        }
        return -1;
    }

    // Each step of a drag is answered before the next: the source has had the
    // move, the panel its XdndPosition, the source the panel's XdndStatus.
    bool answered() { return source.waitUntilAnswered(); }

    // A drag of a real program is waited on as far as this program sees it:
    // each step once the panel has had the events it caused.
    static bool handledHere() { return TestSupport::waitForXEvents(); }

    // Drags from a point up to the notch until the island is open; each step
    // of the drag waits until settled() (the source program's answer unless
    // told), and the move away from the press until pressTaken() when told.
    void dragToIsland(QPoint from = {200, 200}, const std::function<bool()>& settled = {},
                      const std::function<bool()>& pressTaken = {})
    {
        const std::function<bool()> step = settled ? settled : std::function<bool()>([&] { return answered(); });
        pointer.moveTo(from);
        pointer.press();
        // A window manager that takes a press on a window to focus it holds
        // the pointer still until the program has the press.
        const QPoint aside = from + QPoint(1, 0);
        pointer.moveTo(aside);
        ASSERT_TRUE(waitFor([&] { return pointer.pointer() == aside; })) << "the pointer stayed held after the press";
        if (pressTaken) {
            ASSERT_TRUE(waitFor(pressTaken)) << "the program the drag starts from never took the press";
        }
        ASSERT_TRUE(pointer.glide(aside, {400, 300}, 12, step)) << "the source never handled a step of the drag";
        ASSERT_TRUE(holdUntil({400, 300}, [&] { return catcher->session() == 1; })) << "the drag was not spotted";
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        notch = QPoint(screen.center().x() + 1, 40);
        ASSERT_TRUE(pointer.glide({400, 300}, notch, 16, step)) << "a step towards the notch was never answered";
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::open; }));
    }

    // Holds the drag at a point until the condition holds, while the hand
    // trembles a little, as a person's does: a real program starts its drag
    // in its own time, and the catcher looks at a drag when the pointer moves.
    bool holdUntil(QPoint at, const std::function<bool()>& condition)
    {
        QElapsedTimer held;
        held.start();
        for (int step = 0; !condition() && held.elapsed() < 30000; ++step) {
            pointer.moveTo(at + QPoint(step % 2, 0));
            if (!TestSupport::waitForXEvents())
                return false;
        }
        return condition();
    }

    // Lets go over the tile of the job once the source has heard that the
    // panel takes the drop there (the source program says so unless told).
    void dropOn(const QString& job, const std::function<bool()>& settled = {},
                const std::function<bool()>& taken = {})
    {
        const std::function<bool()> step = settled ? settled : std::function<bool()>([&] { return answered(); });
        const int tile = tileOf(job);
        ASSERT_GE(tile, 0) << "no tile for " << job.toStdString();
        ASSERT_TRUE(waitFor([&] { return catcher->model().frames().contains(NotchModel::Target::tileAt(tile)); }));
        // Its tiles move while the island opens: aimed at once it is still.
        ASSERT_TRUE(islandStillOnScreen(*catcher)) << "the island never came to rest";
        const QRectF frame = catcher->model().frames().value(NotchModel::Target::tileAt(tile));
        const QPoint target = catcher->panel()->geometry().topLeft() + frame.center().toPoint();
        // The drag goes to the panel only where the X server lets it take the
        // mouse: once the opening island covers the tile.
        ASSERT_TRUE(waitFor([&] { return catcher->panel()->mouseRegion().contains(frame.center().toPoint()); }))
            << "the island never took the mouse over the tile";
        ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never had the island's mouse region";
        ASSERT_TRUE(pointer.glide(notch, target, 10, step)) << "a step towards the tile was never answered";
        ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == tile; }))
            << "the tile was never hovered (phase " << int(catcher->model().phase()) << ", hovered "
            << catcher->model().hovered().value_or(-1) << ", pointer at " << pointer.pointer().x() << ","
            << pointer.pointer().y() << ", tile's centre at " << target.x() << "," << target.y() << ")";
        ASSERT_TRUE(waitFor(taken ? taken : [&] { return source.dropTaken(); }))
            << "the drag source never heard that the panel takes the drop";
        pointer.release();
    }

    // Whether the panel last told a drag over it that it takes the drop there
    // (it has answered the source's latest XdndPosition so), with that answer
    // at the X server before anything the test sends next.
    std::function<bool()> panelTakes()
    {
        auto* view = catcher->panel()->findChild<NotchDropView*>();
        EXPECT_TRUE(view);
        if (!view)
            return [] { return false; };
        auto takes = std::make_shared<bool>(false);
        view->moved = [takes, inner = view->moved](const QPointF& point) {
            *takes = inner(point);
            return *takes;
        };
        return [takes] { return *takes && TestSupport::waitForXEvents(); };
    }

    // The island's zip ran on every member that came: one zip of them all in
    // Downloads, holding `members` (sorted).
    void expectZippedTogether(const QStringList& members)
    {
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }, 120000))
            << "the island's phase is " << int(catcher->model().phase());
        ASSERT_TRUE(catcher->model().result().has_value());
        ASSERT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
        const QString zipped = QDir(downloads).filePath(QStringLiteral("Archive.zip"));
        ASSERT_TRUE(QFile::exists(zipped)) << "no zip of them in Downloads: "
                                           << QDir(downloads).entryList(QDir::Files).join(u' ').toStdString();
        QStringList zippedMembers = zipMembers(zipped);
        zippedMembers.sort();
        EXPECT_EQ(zippedMembers, members);
    }

    // Drags a promised picture onto "Make it a JPG" and waits for the island's result.
    void dropPromisedPicture(const QByteArray& name, const QString& answer, double limit = 30.0)
    {
        ASSERT_NO_FATAL_FAILURE(makeCatcher(limit));
        ASSERT_TRUE(source.startDirectSaveSource(name, answer, photo));
        ASSERT_NO_FATAL_FAILURE(dragToIsland());
        ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("photrel.jpg")));
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
        ASSERT_TRUE(catcher->model().result().has_value());
        ASSERT_TRUE(waitFor([&] { return source.output().contains("finished"); }))
            << "the source was never told the drop is over";
    }

    // Drags the picture out of "Photos.zip" in the archive manager up to the
    // island and drops it on the job's tile; the island's result is in.
    void dropFromZip(const char* program, const QString& job)
    {
        // A noisy picture: a JPEG of it is far smaller than its PNG.
        QImage noisy(640, 400, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb(120 + int(noise.bounded(60)), 90 + int(noise.bounded(60)), 60 + int(noise.bounded(60))));
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noisy.save(&buffer, "PNG"));
        const QString archive = dir.filePath(QStringLiteral("Photos.zip"));
        ASSERT_TRUE(TestSupport::writeZip(archive, {{QStringLiteral("Harbour.png"), png}}));
        ASSERT_NO_FATAL_FAILURE(dropFromArchive(manager, program, archive, job));
    }

    // Drags the first row of the archive in the archive manager up to the
    // island and drops it on the job's tile; the island's result is in.
    void dropFromArchive(TestSupport::ArchiveWindow& manager, const char* program, const QString& archive,
                         const QString& job)
    {
        ASSERT_NO_FATAL_FAILURE(makeCatcher());
        ASSERT_TRUE(manager.open(QString::fromLatin1(program), archive)) << manager.why().toStdString();
        const std::optional<QPoint> row = manager.firstRow();
        ASSERT_TRUE(row) << program << " never listed the archive";
        // engrampa shows a row it has taken the press on picked.
        const std::function<bool()> picked = [row] { return TestSupport::ArchiveWindow::picked(*row); };
        ASSERT_NO_FATAL_FAILURE(dragToIsland(*row, &DirectSaveLive::handledHere,
                                             QByteArray(program) == "engrampa" ? picked : std::function<bool()>()));
        EXPECT_TRUE(catcher->promised());
        ASSERT_NO_FATAL_FAILURE(dropOn(job, &DirectSaveLive::handledHere, panelTakes()));
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }, 60000));
        ASSERT_TRUE(catcher->model().result().has_value());
        ASSERT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    }

    QTemporaryDir dir;
    QString photo, downloads, holding;
    QPoint notch;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    TestSupport::ArchiveWindow manager;
    std::unique_ptr<NotchCatcher> catcher;
    // The catcher's drag pasteboard, under whatever the test wraps it in;
    // it goes with the catcher.
    std::weak_ptr<Platform::X11::X11Pasteboard> dragBoard;
};

bool isJpeg(const QString& path)
{
    QImageReader reader(path);
    return reader.format() == "jpeg" && reader.size() == QSize(320, 200);
}

} // namespace

TEST_F(DirectSaveLive, APromisedPictureShowsPictureJobsInTheAirAndItsDropOnMakeItAJpgGivesAJpegInDownloads)
{
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    ASSERT_TRUE(source.startDirectSaveSource("Harbour.png", QStringLiteral("S"), photo));
    ASSERT_NO_FATAL_FAILURE(dragToIsland());
    EXPECT_TRUE(catcher->promised());
    ASSERT_EQ(catcher->files().size(), 1);
    EXPECT_EQ(catcher->files().first().fileName(), QStringLiteral("promised-1.png"));
    EXPECT_FALSE(QFile::exists(catcher->files().first().toLocalFile())) << "a stand-in is never written";
    EXPECT_GE(tileOf(QStringLiteral("photrel.jpg")), 0) << "no picture job while the file is still promised";

    ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("photrel.jpg")));
    ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
    ASSERT_TRUE(catcher->model().result().has_value());
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    const QString jpg = QDir(downloads).filePath(QStringLiteral("Harbour.jpg"));
    EXPECT_TRUE(isJpeg(jpg)) << "no JPEG in Downloads";
    // The source wrote where it was told: a fresh folder inside the holding folder.
    const QByteArray asked = source.output();
    const qsizetype at = asked.indexOf("asked ");
    ASSERT_GE(at, 0);
    const QString where = QUrl::fromEncoded(asked.mid(at + 6, asked.indexOf('\n', at) - at - 6)).toLocalFile();
    EXPECT_EQ(QFileInfo(QFileInfo(where).path()).path(), QDir::cleanPath(holding));
    EXPECT_EQ(QFileInfo(where).fileName(), QStringLiteral("Harbour.png"));
    EXPECT_TRUE(waitFor([&] { return source.output().contains("finished 1"); })) << source.output().toStdString();
}

// Chromium drags a picture of a page as a file it promises: it owns the
// drag's selection through a hidden window of its own, proposes the name on
// the window the drag starts in, offers no picture type (only direct save
// and application/octet-stream) and answers the ask with "F", handing the
// picture's bytes over. The name it proposes says it is a picture: the
// island offers the picture jobs, and the JPG is made of the bytes.
TEST_F(DirectSaveLive, APictureDraggedOutOfChromiumGetsThePictureJobsAndItsBytesMakeTheJpg)
{
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    ASSERT_TRUE(source.startDirectSaveSource("harbour.png", QStringLiteral("F"), photo, {QStringLiteral("apart")}));
    ASSERT_NO_FATAL_FAILURE(dragToIsland());
    EXPECT_TRUE(catcher->promised());
    ASSERT_EQ(catcher->files().size(), 1);
    EXPECT_EQ(catcher->files().first().fileName().toStdString(), "promised-1.png");
    EXPECT_EQ(catcher->model().facts().name.toStdString(), "A photo");
    EXPECT_GE(tileOf(QStringLiteral("photrel.jpg")), 0) << "no \"Make it a JPG\" for the promised picture";
    EXPECT_GE(tileOf(QStringLiteral("photrel.shrink")), 0) << "no \"Shrink it\" for the promised picture";

    ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("photrel.jpg")));
    ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
    ASSERT_TRUE(catcher->model().result().has_value());
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    EXPECT_TRUE(isJpeg(QDir(downloads).filePath(QStringLiteral("harbour.jpg")))) << "no JPEG in Downloads";
    EXPECT_TRUE(waitFor([&] { return source.output().contains("finished 1"); })) << source.output().toStdString();
}

// Some sources say they saved the file at once and write it only once the
// drop has ended, under a name of their own: the drop is let go, the file
// waited for, and the job runs on it.
TEST_F(DirectSaveLive, ASourceThatWritesItsFileOnlyOnceTheDropHasEndedIsWaitedFor)
{
    ASSERT_NO_FATAL_FAILURE(dropPromisedPicture("Harbour.png", QStringLiteral("L")));
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    EXPECT_TRUE(source.output().contains("finished 1")) << source.output().toStdString();
    EXPECT_TRUE(source.output().contains("wrote ")) << source.output().toStdString();
    // The file came under the source's own name, and its JPG is in Downloads.
    EXPECT_TRUE(isJpeg(QDir(downloads).filePath(QStringLiteral("drawn.jpg"))));
}

// A source that links one of the user's files into the receiving folder and
// says it saved it hands over nothing: that file is never worked on.
TEST_F(DirectSaveLive, AFileWithAnotherNameElsewhereIsNotWorkedOn)
{
    const QString mine = dir.filePath(QStringLiteral("Mine.png"));
    ASSERT_TRUE(QFile::copy(photo, mine));
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    ASSERT_TRUE(source.startDirectSaveSource("Mine.png", QStringLiteral("H"), mine));
    ASSERT_NO_FATAL_FAILURE(dragToIsland());
    ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("photrel.jpg")));
    ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
    ASSERT_TRUE(catcher->model().result().has_value());
    EXPECT_TRUE(catcher->model().result()->failed);
    EXPECT_EQ(catcher->model().result()->detail, ResultWords::notHandedOver);
    EXPECT_FALSE(QFile::exists(QDir(downloads).filePath(QStringLiteral("Mine.jpg"))));
    EXPECT_TRUE(waitFor([&] { return source.output().contains("finished 0"); })) << source.output().toStdString();
}

// engrampa (MATE's archive manager) says "S" before it has written
// anything, proposes "xds.txt" whatever the file, and extracts the file
// under its own name only once the drop target says the drop is over.
TEST_F(DirectSaveLive, AFileDraggedOutOfAnArchiveInEngrampaIsReceivedOnceItIsExtracted)
{
    QDir(dir.path()).mkpath(QStringLiteral("inside"));
    ASSERT_TRUE(QFile::copy(photo, dir.filePath(QStringLiteral("inside/Harbour.png"))));
    const QString archive = dir.filePath(QStringLiteral("Pictures.tar"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-C"), dir.filePath(QStringLiteral("inside")),
                                                         QStringLiteral("-cf"), archive, QStringLiteral("Harbour.png")}),
              0);
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    TestSupport::ArchiveWindow engrampa;
    ASSERT_TRUE(engrampa.open(QStringLiteral("engrampa"), archive)) << engrampa.why().toStdString();
    const std::optional<QPoint> row = engrampa.firstRow();
    ASSERT_TRUE(row) << "engrampa never listed the archive";

    ASSERT_NO_FATAL_FAILURE(dragToIsland(*row, &DirectSaveLive::handledHere, [&] { return TestSupport::ArchiveWindow::picked(*row); }));
    EXPECT_TRUE(catcher->promised());
    ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("holdra.zip"), &DirectSaveLive::handledHere, panelTakes()));
    ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
    ASSERT_TRUE(catcher->model().result().has_value());
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    // The zip of what came out of the archive is in Downloads.
    QFile zip(QDir(downloads).filePath(QStringLiteral("Harbour.png.zip")));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly))
        << "no zip in Downloads: " << QDir(downloads).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_TRUE(zip.readAll().contains("Harbour.png"));
}

// file-roller (GNOME's archive manager) and engrampa hand a member of a zip
// over through 7-Zip, which sets the extracted file's modification time
// alone once it has closed it: the kernel tells that as a write, with no
// file open to write. file-roller extracts before it says "S" and proposes
// the member's own name; engrampa says "S" at once, proposes "xds.txt" and
// extracts once the drop is over. Either way the picture comes out of the
// archive into the receiving folder and the tile's job runs on it.
TEST_F(DirectSaveLive, APictureDraggedOutOfAZipInFileRollerIsShrunk)
{
    ASSERT_NO_FATAL_FAILURE(dropFromZip("file-roller", QStringLiteral("photrel.shrink")));
    ASSERT_EQ(catcher->model().result()->files.size(), 1);
    const QString shrunk = catcher->model().result()->files.first().toLocalFile();
    EXPECT_EQ(QFileInfo(shrunk).path(), QDir::cleanPath(downloads));
    EXPECT_EQ(QImageReader(shrunk).size(), QSize(640, 400));
}

TEST_F(DirectSaveLive, APictureDraggedOutOfAZipInEngrampaIsZipped)
{
    ASSERT_NO_FATAL_FAILURE(dropFromZip("engrampa", QStringLiteral("holdra.zip")));
    QFile zip(QDir(downloads).filePath(QStringLiteral("Harbour.png.zip")));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly))
        << "no zip in Downloads: " << QDir(downloads).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_TRUE(zip.readAll().contains("Harbour.png"));
}

// Two members picked together in file-roller and dropped on "Zip it":
// file-roller proposes the name of one and extracts both into the receiving
// folder, which is the drop's alone; the zip holds both.
TEST_F(DirectSaveLive, TwoMembersDraggedTogetherOutOfFileRollerAreZippedTogether)
{
    const QString archive = dir.filePath(QStringLiteral("Two.zip"));
    QFile picture(photo);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    ASSERT_TRUE(TestSupport::writeZip(archive, {{QStringLiteral("Harbour.png"), picture.readAll()},
                                                {QStringLiteral("Ferry times.txt"), "Ferry at 9:10 and 17:45\n"}}));
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    ASSERT_TRUE(manager.open(QStringLiteral("file-roller"), archive)) << manager.why().toStdString();
    const std::optional<QPoint> row = manager.firstRow();
    ASSERT_TRUE(row) << "file-roller never listed the archive";
    ASSERT_TRUE(manager.pickFirstTwo(pointer, *row)) << "file-roller never showed both members picked";
    ASSERT_NO_FATAL_FAILURE(dragToIsland(*row, &DirectSaveLive::handledHere));
    EXPECT_TRUE(catcher->promised());
    ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("holdra.zip"), &DirectSaveLive::handledHere, panelTakes()));
    ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }, 60000))
        << "the island's phase is " << int(catcher->model().phase());
    ASSERT_TRUE(catcher->model().result().has_value());
    ASSERT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    QFile zip(QDir(downloads).filePath(QStringLiteral("Archive.zip")));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly))
        << "no zip of both in Downloads: " << QDir(downloads).entryList(QDir::Files).join(u' ').toStdString();
    const QByteArray zipped = zip.readAll();
    EXPECT_TRUE(zipped.contains("Harbour.png"));
    EXPECT_TRUE(zipped.contains("Ferry times.txt"));
}

// engrampa extracts the members dragged out of a .tar.xz by running tar into
// the receiving folder once the drop is over: picked together with a long
// member between them in the archive, the second comes only once tar has
// decoded its way past that one, seconds after the first, the folder quiet
// meanwhile. Both are zipped, the member between is not.
TEST_F(DirectSaveLive, TwoMembersWithALongOneBetweenThemOutOfATarXzInEngrampaAreZippedTogether)
{
    const QString archive = dir.filePath(QStringLiteral("Crossing.tar.xz"));
    QFile picture(photo);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // In the archive: the picture, 120 MB of log, the times; listed by name, the first two rows are the two picked.
    ASSERT_TRUE(TestSupport::writeTarXz(archive, {{QStringLiteral("Harbour.png"), picture.readAll()},
                                                  {QStringLiteral("Logbook.txt"), {}, qint64(120) << 20},
                                                  {QStringLiteral("Ferry times.txt"), "Ferry at 9:10 and 17:45\n"}}));
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    ASSERT_TRUE(manager.open(QStringLiteral("engrampa"), archive)) << manager.why().toStdString();
    const std::optional<QPoint> row = manager.firstRow();
    ASSERT_TRUE(row) << "engrampa never listed the archive";
    ASSERT_TRUE(manager.pickFirstTwo(pointer, *row)) << "engrampa never showed both members picked";
    ASSERT_NO_FATAL_FAILURE(dragToIsland(*row, &DirectSaveLive::handledHere, [row] { return TestSupport::ArchiveWindow::picked(*row); }));
    EXPECT_TRUE(catcher->promised());
    ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("holdra.zip"), &DirectSaveLive::handledHere, panelTakes()));
    ASSERT_NO_FATAL_FAILURE(
        expectZippedTogether({QStringLiteral("Ferry times.txt"), QStringLiteral("Harbour.png")}));
}

// file-roller extracts the members of a .tar.xz inside its own process, no
// tar or xz running, and answers the drop only once every member it was
// asked for is out: two picked together with a long member between them in
// the archive come as far apart as that one takes to decode, the folder
// quiet meanwhile, and with the long member first nothing comes until it is
// decoded. What file-roller does on the archive it opened is headway, as an
// extractor's reading is: its reading on in it, and its decoding however
// little it reads (a blank disk image in a .tar.bz2, packed into a few
// kilobytes it read long before). Held still once the first is out whole
// (or once it has its archive open), it is let go on a little at a time,
// until it has read on (or used the processor), and each time the island
// has heard it make headway the clock moves 20 s: 40 s on, with nothing
// written since, it is still waited for; let go to the end, both are zipped.
TEST_F(DirectSaveLive, TwoMembersMoreThanTheLimitApartOutOfAnArchiveInFileRollerAreZippedTogether)
{
    QFile picture(photo);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray harbour = picture.readAll();
    const TestSupport::TarMember pictureMember{QStringLiteral("Harbour.png"), harbour};
    const TestSupport::TarMember log{QStringLiteral("Logbook.txt"), {}, qint64(60) << 20};
    const TestSupport::TarMember times{QStringLiteral("Ferry times.txt"), "Ferry at 9:10 and 17:45\n"};
    // bzip2 packs it into some 25 KB, read whole before the first member is
    // out: file-roller then decodes it for seconds reading nothing.
    const TestSupport::TarMember blank{QStringLiteral("Spare disk.img"), {}, 0, qint64(512) << 20};
    struct Case {
        const char* name;
        QList<TestSupport::TarMember> members;
        bool longFirst;
        TestSupport::TarPacking packing = TestSupport::TarPacking::xz;
        bool readsOn = true;  // file-roller reads on in its archive as it decodes the long member
    };
    // Listed by name, the first two rows are the two picked.
    const Case cases[] = {{"the long member between the two", {pictureMember, log, times}, false},
                          {"the long member before both", {log, pictureMember, times}, true},
                          {"a blank disk image between the two, in a .tar.bz2", {pictureMember, blank, times}, false,
                           TestSupport::TarPacking::bzip2, false}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString archive = dir.filePath(each.packing == TestSupport::TarPacking::xz
                                                 ? QStringLiteral("Crossing.tar.xz")
                                                 : QStringLiteral("Crossing.tar.bz2"));
        ASSERT_TRUE(TestSupport::writeTar(archive, each.members, each.packing));
        QFile::remove(QDir(downloads).filePath(QStringLiteral("Archive.zip")));
        auto clock = TestSupport::SteppedScheduler::make();
        struct Heard {
            int headway = 0;
            QString folder;
        };
        auto heard = std::make_shared<Heard>();
        ASSERT_NO_FATAL_FAILURE(makeCatcher(30.0, clock, [heard](const QUrl& folder) {
                                    ++heard->headway;
                                    heard->folder = folder.toLocalFile();
                                }, true));
        TestSupport::ArchiveWindow roller;
        ASSERT_TRUE(roller.open(QStringLiteral("file-roller"), archive)) << roller.why().toStdString();
        const std::optional<QPoint> row = roller.firstRow();
        ASSERT_TRUE(row) << "file-roller never listed the archive";
        ASSERT_TRUE(roller.pickFirstTwo(pointer, *row)) << "file-roller never showed both members picked";
        const std::optional<qint64> process = roller.process();
        ASSERT_TRUE(process) << "the X server never told which process made file-roller's window";
        ASSERT_NO_FATAL_FAILURE(dragToIsland(*row, &DirectSaveLive::handledHere));
        EXPECT_TRUE(catcher->promised());
        ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("holdra.zip"), &DirectSaveLive::handledHere, panelTakes()));

        TestSupport::HeldProgram held(*process);
        const auto board = dragBoard.lock();
        ASSERT_TRUE(board && board->receipts());
        const auto member = [heard](const char* name) {
            return heard->folder.isEmpty() ? QString() : QDir(heard->folder).filePath(QString::fromUtf8(name));
        };
        TestSupport::DecodingPastTheLimit decoding;
        if (!each.longFirst) {
            decoding.first = [&] { return member("Harbour.png"); };
            decoding.firstSize = harbour.size();
        }
        decoding.after = [&] {
            QStringList out{member("Ferry times.txt")};
            if (each.longFirst)
                out << member("Harbour.png");
            out.removeAll(QString());
            return out;
        };
        decoding.headway = [heard] { return heard->headway; };
        decoding.looks = [board] { return board->receipts()->looksEnded(); };
        decoding.archive = archive;
        decoding.readsOn = each.readsOn;
        decoding.stepOn = [&](int step) {
            clock->skip(20);
            ASSERT_EQ(catcher->model().phase(), NotchModel::Phase::working)
                << "ended " << step * 20 << " s into file-roller's decoding of the long member";
        };
        ASSERT_NO_FATAL_FAILURE(decoding.run(held, *process));
        ASSERT_TRUE(held.goOn());

        ASSERT_NO_FATAL_FAILURE(
            expectZippedTogether({QStringLiteral("Ferry times.txt"), QStringLiteral("Harbour.png")}));
        catcher.reset();
    }
}

// A source that keeps its drop waiting and saves nothing, working a little
// ten times a second as a browser whose download stalled does (computing,
// reading a timer, round trips to the X server), is given up at the limit
// from the drop, whether it never answers or answers "S" and writes
// nothing: the island shows the failure line once its clock has passed 30
// s. The clock moves only once the source has worked since the receipt last
// looked at it and the receipt has looked again.
TEST_F(DirectSaveLive, ASourceThatWorksALittleAndSavesNothingIsGivenUpAtTheLimit)
{
    for (const char* answer : {"none", "Q"}) {
        SCOPED_TRACE(answer);
        auto clock = TestSupport::SteppedScheduler::make();
        auto heard = std::make_shared<int>(0);
        ASSERT_NO_FATAL_FAILURE(makeCatcher(30.0, clock, [heard](const QUrl&) { ++*heard; }, true));
        ASSERT_TRUE(source.startDirectSaveSource("Stalled.png", QString::fromLatin1(answer), photo,
                                                 {QStringLiteral("busy")}));
        ASSERT_NO_FATAL_FAILURE(dragToIsland());
        ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("photrel.jpg")));
        ASSERT_TRUE(waitFor([&] { return source.output().contains("asked "); })) << source.output().toStdString();
        // Asked by now at the latest.
        const double asked = clock->clock().seconds();
        const auto board = dragBoard.lock();
        ASSERT_TRUE(board && board->receipts());
        ASSERT_NO_FATAL_FAILURE(TestSupport::waitUntilSourceLooked(source.pid(), *board->receipts()));
        clock->skip(asked + 25 - clock->clock().seconds());
        ASSERT_EQ(catcher->model().phase(), NotchModel::Phase::working) << "given up before the limit";
        ASSERT_NO_FATAL_FAILURE(TestSupport::waitUntilSourceLooked(source.pid(), *board->receipts()));
        clock->skip(asked + 31 - clock->clock().seconds());
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }))
            << "still waiting 31 s after the drop for a source that saved nothing";
        ASSERT_TRUE(catcher->model().result().has_value());
        EXPECT_TRUE(catcher->model().result()->failed);
        EXPECT_EQ(catcher->model().result()->detail, ResultWords::notHandedOver);
        EXPECT_EQ(*heard, 0) << "its working was taken for headway";
        // One that said "S" had its drop let go then, to write once it was over.
        const QByteArray finished = QByteArray(answer) == "Q" ? "finished 1" : "finished 0";
        EXPECT_TRUE(waitFor([&] { return source.output().contains(finished); })) << source.output().toStdString();
        source.stop();
        catcher.reset();
    }
}

// A folder dragged out of a zip arrives as a folder: whichever archive
// manager hands it over (file-roller extracts it before it says "S";
// engrampa says "S" at once and extracts once the drop is over; xarchiver
// extracts it when asked), the zip made of it holds the folder and its files.
// (A file beside the folder keeps xarchiver from opening the folder itself.)
TEST_F(DirectSaveLive, AFolderDraggedOutOfAZipInAnArchiveManagerIsZippedWithItsFiles)
{
    const QString archive = dir.filePath(QStringLiteral("Charts.zip"));
    ASSERT_TRUE(TestSupport::writeZip(archive, {{QStringLiteral("Charts/"), {}, false, true},
                                                {QStringLiteral("Charts/Tides.csv"), "hour,metres\n6,4.2\n"},
                                                {QStringLiteral("Charts/Winds.csv"), "hour,knots\n6,12\n"},
                                                {QStringLiteral("Notes.txt"), "calm\n"}}));
    for (const char* program : {"file-roller", "engrampa", "xarchiver"}) {
        SCOPED_TRACE(program);
        const QString zipped = QDir(downloads).filePath(QStringLiteral("Charts.zip"));
        QFile::remove(zipped);
        {
            TestSupport::ArchiveWindow manager;
            ASSERT_NO_FATAL_FAILURE(dropFromArchive(manager, program, archive, QStringLiteral("holdra.zip")));
        }
        ASSERT_TRUE(QFile::exists(zipped))
            << "no zip of the folder in Downloads: " << QDir(downloads).entryList(QDir::Files).join(u' ').toStdString();
        QStringList members = zipMembers(zipped);
        members.sort();
        EXPECT_EQ(members, (QStringList{QStringLiteral("Charts/"), QStringLiteral("Charts/Tides.csv"),
                                        QStringLiteral("Charts/Winds.csv")}));
        pointer.release();
        pointer.roundTrip();
        catcher.reset();
    }
}

// A source that could not save where it was told ("F") hands the bytes over
// instead: they are written for it.
TEST_F(DirectSaveLive, ASourceThatHandsOverTheBytesInsteadIsWrittenFor)
{
    ASSERT_NO_FATAL_FAILURE(dropPromisedPicture("Lighthouse.png", QStringLiteral("F")));
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    EXPECT_TRUE(isJpeg(QDir(downloads).filePath(QStringLiteral("Lighthouse.jpg"))));
}

// Bytes a source writes into the receiving folder, or hands over, are an
// answer: the island waits 30 s from the last of them, not from the drop. A
// source that says "S" and writes its picture for 40 s, a piece every 10 s,
// or hands it over so, is waited for and its JPG made; one that stops after
// two pieces is cut off once quiet for the limit, what it sent removed, and
// the island shows the failure line.
TEST_F(DirectSaveLive, ASourceStillWritingOrHandingOverItsFileAtThirtySecondsIsWaitedFor)
{
    struct Case {
        const char* what;
        QString answer;
        int pieces;  // of five, before the source goes quiet
    };
    const qint64 size = QFileInfo(photo).size();
    const qint64 piece = (size + 4) / 5;
    ASSERT_GT(size - 4 * piece, 0) << "the picture does not make five pieces";
    for (const Case& each : {Case{"writes it for 40 s", QStringLiteral("G"), 5},
                             Case{"hands it over for 40 s", QStringLiteral("F"), 5},
                             Case{"hands over two pieces, then stops", QStringLiteral("F"), 2}}) {
        SCOPED_TRACE(each.what);
        QDir(downloads).remove(QStringLiteral("Slow.jpg"));
        auto clock = TestSupport::SteppedScheduler::make();
        // The most bytes the file held when the island took in headway: its
        // wait counts from there.
        auto heardAt = std::make_shared<qint64>(-1);
        ASSERT_NO_FATAL_FAILURE(makeCatcher(30.0, clock, [heardAt](const QUrl& folder) {
                                    const QString file = QDir(folder.toLocalFile()).filePath(QStringLiteral("Slow.png"));
                                    *heardAt = std::max(*heardAt, QFileInfo(file).size());
                                }));
        ASSERT_TRUE(source.startDirectSaveSource("Slow.png", each.answer, photo,
                                                 {QStringLiteral("gated"), QStringLiteral("piece=%1").arg(piece)}));
        ASSERT_NO_FATAL_FAILURE(dragToIsland());
        ASSERT_NO_FATAL_FAILURE(dropOn(QStringLiteral("photrel.jpg")));
        ASSERT_TRUE(waitFor([&] { return source.output().contains("asked "); })) << source.output().toStdString();
        const QByteArray output = source.output();
        const qsizetype at = output.indexOf("asked ");
        const QString partial = QUrl::fromEncoded(output.mid(at + 6, output.indexOf('\n', at) - at - 6)).toLocalFile();

        for (int i = 1; i <= each.pieces; ++i) {
            // The source that writes puts its first piece there at once.
            if (i > 1 || each.answer == u"F") {
                ASSERT_TRUE(source.allowPiece());
            }
            if (i == 5)
                break;
            ASSERT_TRUE(waitFor([&] { return QFileInfo(partial).size() == i * piece; })) << "piece " << i << " never came";
            // The clock moves only once the island has taken the piece in.
            ASSERT_TRUE(waitFor([&] { return *heardAt >= i * piece; })) << "the island never heard of piece " << i;
            clock->skip(10);
            ASSERT_EQ(catcher->model().phase(), NotchModel::Phase::working)
                << "ended " << i * 10 << " s after the drop, 10 s after the source's last bytes";
        }
        if (each.pieces == 5) {
            ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }))
                << source.output().toStdString();
            ASSERT_TRUE(catcher->model().result().has_value());
            EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
            EXPECT_TRUE(isJpeg(QDir(downloads).filePath(QStringLiteral("Slow.jpg"))));
            EXPECT_TRUE(waitFor([&] { return source.output().contains("finished 1"); })) << source.output().toStdString();
        } else {
            // 10 s after its last bytes already: still waited for 19 s more.
            clock->skip(19);
            ASSERT_EQ(catcher->model().phase(), NotchModel::Phase::working) << "ended before the limit";
            // The limit counts from the bytes the island heard of last, by now
            // at the latest: it has passed after another limit.
            clock->skip(31);
            ASSERT_EQ(catcher->model().phase(), NotchModel::Phase::done) << "still waiting for a quiet source";
            ASSERT_TRUE(catcher->model().result().has_value());
            EXPECT_TRUE(catcher->model().result()->failed);
            EXPECT_EQ(catcher->model().result()->detail, ResultWords::notHandedOver);
            EXPECT_FALSE(QFileInfo::exists(partial)) << "the partial file stayed";
            EXPECT_TRUE(waitFor([&] { return source.output().contains("finished 0"); })) << source.output().toStdString();
            EXPECT_FALSE(QFile::exists(QDir(downloads).filePath(QStringLiteral("Slow.jpg"))));
        }
        source.stop();
        catcher.reset();
    }
}

// A source that failed ("E": it has told the user itself) is asked for
// nothing more, though it would still hand bytes over; one that never
// answers is given up.
TEST_F(DirectSaveLive, ASourceThatFailsOrSaysNothingLeavesTheFailureLine)
{
    struct Case {
        QByteArray name;
        QString answer;
    };
    // The silent source is waited for a second here, not half a minute.
    for (const Case& each : {Case{"Failed.png", QStringLiteral("E")}, Case{"Silent.png", QStringLiteral("none")}}) {
        SCOPED_TRACE(each.answer.toStdString());
        ASSERT_NO_FATAL_FAILURE(dropPromisedPicture(each.name, each.answer, 1.0));
        EXPECT_TRUE(catcher->model().result()->failed);
        EXPECT_EQ(catcher->model().result()->detail, ResultWords::notHandedOver);
        EXPECT_TRUE(source.output().contains("finished 0")) << source.output().toStdString();
        EXPECT_FALSE(QFile::exists(QDir(downloads).filePath(QString::fromUtf8(each.name).replace(".png", ".jpg"))));
        source.stop();
        catcher.reset();
    }
}

TEST_F(DirectSaveLive, AProposedNameThatLeadsElsewhereWritesNothingOutsideTheReceivingFolder)
{
    const QStringList before = filesBelow(QFileInfo(holding).path());
    for (const QByteArray& name : {QByteArray("../Escaped.png"), QByteArray("sub/Escaped.png")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(dropPromisedPicture(name, QStringLiteral("S")));
        EXPECT_TRUE(catcher->model().result()->failed);
        EXPECT_EQ(catcher->model().result()->detail, ResultWords::notHandedOver);
        EXPECT_FALSE(source.output().contains("asked")) << "the source was asked to write " << name.toStdString();
        source.stop();
        catcher.reset();
    }
    QStringList added;
    for (const QString& path : filesBelow(QFileInfo(holding).path()))
        if (!before.contains(path))
            added << path;
    EXPECT_TRUE(added.isEmpty()) << added.join(u' ').toStdString();

    // A name too long for the file system is cut to fit, its extension kept.
    const QByteArray longName = QByteArray(296, 'p') + ".png";
    ASSERT_NO_FATAL_FAILURE(dropPromisedPicture(longName, QStringLiteral("S")));
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    const QByteArray output = source.output();
    const qsizetype at = output.indexOf("asked ");
    ASSERT_GE(at, 0);
    const QString where = QUrl::fromEncoded(output.mid(at + 6, output.indexOf('\n', at) - at - 6)).toLocalFile();
    EXPECT_EQ(QFileInfo(QFileInfo(where).path()).path(), QDir::cleanPath(holding));
    EXPECT_LE(QFileInfo(where).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo(where).fileName().endsWith(QStringLiteral(".png")));
}

TEST_F(DirectSaveLive, ADragOfAPlainFileThatAlsoOffersDirectSaveIsAPlainFile)
{
    ASSERT_NO_FATAL_FAILURE(makeCatcher());
    ASSERT_TRUE(source.startDirectSaveSource("Copy.png", QStringLiteral("S"), photo, {QStringLiteral("uri")}));
    ASSERT_NO_FATAL_FAILURE(dragToIsland());
    EXPECT_FALSE(catcher->promised());
    EXPECT_EQ(catcher->files(), QList<QUrl>{QUrl::fromLocalFile(photo)});
}
