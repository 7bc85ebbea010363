// Files that another program promises, on a real X11 desktop (Xvfb with
// openbox): a small program drags a picture it writes only when the drop asks
// for it (direct save). The island offers the picture's jobs while the drag
// is in the air; a drop on "Make it a JPG" has the file written into a fresh
// folder of ours and the JPG made from it lands in Downloads. A source that
// hands over the bytes instead is written for; one that fails, says nothing,
// or proposes a name that leads elsewhere gets the failure line, and nothing
// is written outside the receiving folder. The pointer moves through XTEST;
// each step of a gesture waits for the state the next one needs, never for a
// time.
#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Catcher/ResultWords.h"
#include "Catch/Windows/NotchPanel.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/Files/Paths.h"
#include "Platform/X11/X11Pasteboard.h"
#include "Platform/X11/XcbAtoms.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "DrawnPhoto.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        source.stop();
        catcher.reset();
        windowManager.stop();
    }

    // The catcher, waiting for a promised file at most the given seconds.
    void makeCatcher(double limit = 30.0)
    {
        CatcherServices services = CatcherServices::system();
        auto board = std::dynamic_pointer_cast<Platform::X11::X11Pasteboard>(services.pasteboard);
        ASSERT_TRUE(board);
        board->setReceiptLimit(limit);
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

    // Drags from the source up to the notch until the island is open.
    void dragToIsland()
    {
        pointer.moveTo({200, 200});
        pointer.press();
        ASSERT_TRUE(pointer.glide({200, 200}, {400, 300}, 12, [&] { return answered(); }))
            << "the source never handled a step of the drag";
        ASSERT_TRUE(waitFor([&] { return catcher->session() == 1; })) << "the drag was not spotted";
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        notch = QPoint(screen.center().x() + 1, 40);
        ASSERT_TRUE(pointer.glide({400, 300}, notch, 16, [&] { return answered(); }))
            << "a step towards the notch was never answered";
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::open; }));
    }

    // Lets go over the tile of the job.
    void dropOn(const QString& job)
    {
        const int tile = tileOf(job);
        ASSERT_GE(tile, 0) << "no tile for " << job.toStdString();
        ASSERT_TRUE(waitFor([&] { return catcher->model().frames().contains(NotchModel::Target::tileAt(tile)); }));
        const QRectF frame = catcher->model().frames().value(NotchModel::Target::tileAt(tile));
        const QPoint target = catcher->panel()->geometry().topLeft() + frame.center().toPoint();
        // The drag goes to the panel only where the X server lets it take the
        // mouse: once the opening island covers the tile.
        ASSERT_TRUE(waitFor([&] { return catcher->panel()->mouseRegion().contains(frame.center().toPoint()); }))
            << "the island never took the mouse over the tile";
        ASSERT_TRUE(TestSupport::waitForXEvents()) << "the X server never had the island's mouse region";
        ASSERT_TRUE(pointer.glide(notch, target, 10, [&] { return answered(); }))
            << "a step towards the tile was never answered";
        ASSERT_TRUE(waitFor([&] { return catcher->model().hovered() == tile; }));
        ASSERT_TRUE(waitFor([&] { return source.dropTaken(); }))
            << "the drag source never heard that the panel takes the drop";
        pointer.release();
    }

    // Drags a promised picture onto "Make it a JPG" and waits for the island's result.
    void dropPromisedPicture(const QByteArray& name, const QString& answer, double limit = 30.0)
    {
        makeCatcher(limit);
        ASSERT_TRUE(source.startDirectSaveSource(name, answer, photo));
        dragToIsland();
        dropOn(QStringLiteral("photrel.jpg"));
        ASSERT_TRUE(waitFor([&] { return catcher->model().phase() == NotchModel::Phase::done; }));
        ASSERT_TRUE(catcher->model().result().has_value());
        ASSERT_TRUE(waitFor([&] { return source.output().contains("finished"); }))
            << "the source was never told the drop is over";
    }

    QTemporaryDir dir;
    QString photo, downloads, holding;
    QPoint notch;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    std::unique_ptr<NotchCatcher> catcher;
};

bool isJpeg(const QString& path)
{
    QImageReader reader(path);
    return reader.format() == "jpeg" && reader.size() == QSize(320, 200);
}

} // namespace

TEST_F(DirectSaveLive, APromisedPictureShowsPictureJobsInTheAirAndItsDropOnMakeItAJpgGivesAJpegInDownloads)
{
    makeCatcher();
    ASSERT_TRUE(source.startDirectSaveSource("Harbour.png", QStringLiteral("S"), photo));
    dragToIsland();
    EXPECT_TRUE(catcher->promised());
    ASSERT_EQ(catcher->files().size(), 1);
    EXPECT_EQ(catcher->files().first().fileName(), QStringLiteral("promised-1.png"));
    EXPECT_FALSE(QFile::exists(catcher->files().first().toLocalFile())) << "a stand-in is never written";
    EXPECT_GE(tileOf(QStringLiteral("photrel.jpg")), 0) << "no picture job while the file is still promised";

    dropOn(QStringLiteral("photrel.jpg"));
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

TEST_F(DirectSaveLive, ASourceThatHandsOverTheBytesInsteadIsWrittenFor)
{
    dropPromisedPicture("Lighthouse.png", QStringLiteral("E"));
    EXPECT_FALSE(catcher->model().result()->failed) << catcher->model().result()->detail.toStdString();
    EXPECT_TRUE(isJpeg(QDir(downloads).filePath(QStringLiteral("Lighthouse.jpg"))));
}

TEST_F(DirectSaveLive, ASourceThatFailsOrSaysNothingLeavesTheFailureLine)
{
    struct Case {
        QByteArray name;
        QString answer;
    };
    // The silent source is waited for a second here, not half a minute.
    for (const Case& each : {Case{"Failed.png", QStringLiteral("F")}, Case{"Silent.png", QStringLiteral("none")}}) {
        SCOPED_TRACE(each.answer.toStdString());
        dropPromisedPicture(each.name, each.answer, 1.0);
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
        dropPromisedPicture(name, QStringLiteral("S"));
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
    dropPromisedPicture(longName, QStringLiteral("S"));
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
    makeCatcher();
    ASSERT_TRUE(source.startDirectSaveSource("Copy.png", QStringLiteral("S"), photo,
                                            TestSupport::OtherProgram::Beside::theFile));
    dragToIsland();
    EXPECT_FALSE(catcher->promised());
    EXPECT_EQ(catcher->files(), QList<QUrl>{QUrl::fromLocalFile(photo)});
}
