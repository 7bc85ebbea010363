// Promised files dropped on the shelf whose receipt keeps its time on a
// clock the test moves: file-roller, which decodes a .tar.xz inside its own
// process and answers only once every member is out, is waited for past the
// limit while it decodes the member between two picked together, and both
// are kept; a receipt given up leaves nothing in the shelf's folder, neither
// what came before nor what the source writes after.
#include "Holdra/tests/live/ShelfLiveFixture.h"

#include "Platform/Files/OpenWriters.h"
#include "Platform/Pasteboard/PromiseReceiver.h"
#include "Platform/X11/X11Pasteboard.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/Live/DecodingPastTheLimit.h"
#include "TestSupport/Live/HeadwayWatch.h"
#include "TestSupport/Live/HeldProgram.h"
#include "TestSupport/Live/SourceLooked.h"
#include "TestSupport/Live/SteppedScheduler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every file and folder below a folder, by its path below it.
QStringList everythingBelow(const QString& folder, const QString& prefix = {})
{
    QStringList found;
    for (const QFileInfo& each : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        found << prefix + each.fileName();
        if (each.isDir() && !each.isSymLink())
            found += everythingBelow(each.filePath(), prefix + each.fileName() + u'/');
    }
    return found;
}

// The shelf with its receipts of promised files on the test's clock, each
// headway a receipt took in counted, with its receiving folder.
class ShelfReceipt : public ShelfLive {
protected:
    struct Heard {
        int headway = 0;
        QString folder;
    };

    void startOnTheClock()
    {
        ASSERT_NO_FATAL_FAILURE(startShelf([this](ShelfServices& services) {
            auto board = std::dynamic_pointer_cast<Platform::X11::X11Pasteboard>(services.dragPasteboard);
            ASSERT_TRUE(board);
            board->setReceiptScheduler(clock);
            dragBoard = board;
            services.dragPasteboard = std::make_shared<TestSupport::HeadwayWatch>(board, [receipt = receipt](const QUrl& at) {
                ++receipt->headway;
                receipt->folder = at.toLocalFile();
            });
        }));
        ASSERT_TRUE(controller->monitor().isStarted()) << controller->monitor().unavailableReason().toStdString();
    }

    QString kept() const { return QDir(shelf.path()).filePath(QStringLiteral("Kept")); }
    // What lies in the shelf's own folder outside the items it lists.
    QStringList unlisted() const
    {
        QStringList found;
        for (const QString& path : everythingBelow(kept())) {
            const QString whole = QDir(kept()).filePath(path);
            const bool listed = std::any_of(controller->store().items().begin(), controller->store().items().end(),
                                            [&](const ShelfItem& item) {
                                                return whole == item.path || item.path.startsWith(whole + u'/') ||
                                                       whole.startsWith(item.path + u'/');
                                            });
            if (!listed)
                found << path;
        }
        return found;
    }

    // Drags the two members picked out of a .tar.xz in file-roller onto the
    // shelf, with 60 MB of log between them in the archive, or before both
    // (longFirst), and holds file-roller decoding it for 40 s of the clock;
    // then lets it go on: both are kept.
    void keepTwoFromFileRoller(bool longFirst)
    {
        ASSERT_NO_FATAL_FAILURE(startOnTheClock());
        const QByteArray picture = "picture of the harbour\n";
        const QByteArray times = "Ferry at 9:10 and 17:45\n";
        const QString archive = dir.filePath(QStringLiteral("Crossing.tar.xz"));
        // Listed by name, the first two rows are the two picked.
        const TestSupport::TarMember pictureMember{QStringLiteral("Harbour.txt"), picture};
        const TestSupport::TarMember log{QStringLiteral("Logbook.txt"), {}, qint64(60) << 20};
        const TestSupport::TarMember timesMember{QStringLiteral("Ferry times.txt"), times};
        ASSERT_TRUE(TestSupport::writeTarXz(archive, longFirst ? QList<TestSupport::TarMember>{log, pictureMember, timesMember}
                                                               : QList<TestSupport::TarMember>{pictureMember, log, timesMember}));
        TestSupport::ArchiveWindow roller;
        ASSERT_TRUE(roller.open(QStringLiteral("file-roller"), archive)) << roller.why().toStdString();
        const std::optional<QPoint> row = roller.firstRow();
        ASSERT_TRUE(row) << "file-roller never listed the archive";
        ASSERT_TRUE(roller.pickFirstTwo(pointer, *row)) << "file-roller never showed both members picked";
        const std::optional<qint64> process = roller.process();
        ASSERT_TRUE(process) << "the X server never told which process made file-roller's window";
        ASSERT_NO_FATAL_FAILURE(dragRowOntoShelf(*row));

        TestSupport::HeldProgram held(*process);
        const auto board = dragBoard.lock();
        ASSERT_TRUE(board && board->receipts());
        const auto member = [this](const char* name) {
            return receipt->folder.isEmpty() ? QString() : QDir(receipt->folder).filePath(QString::fromUtf8(name));
        };
        TestSupport::DecodingPastTheLimit decoding;
        if (!longFirst) {
            decoding.first = [&] { return member("Harbour.txt"); };
            decoding.firstSize = picture.size();
        }
        decoding.after = [&] {
            QStringList out{member("Ferry times.txt")};
            if (longFirst)
                out << member("Harbour.txt");
            out.removeAll(QString());
            return out;
        };
        decoding.headway = [this] { return receipt->headway; };
        decoding.looks = [board] { return board->receipts()->looksEnded(); };
        decoding.archive = archive;
        decoding.stepOn = [&](int) {
            clock->skip(20);
            ASSERT_TRUE(TestSupport::waitForXEvents());
            ASSERT_TRUE(controller->store().items().isEmpty()) << "kept before every member came";
        };
        ASSERT_NO_FATAL_FAILURE(decoding.run(held, *process));
        ASSERT_TRUE(held.goOn());

        ASSERT_TRUE(waitFor([&] { return controller->store().items().size() == 2; }, 120000))
            << "kept " << controller->store().items().size() << " of the two members 40 s apart";
        QStringList names;
        for (const ShelfItem& item : controller->store().items()) {
            EXPECT_TRUE(item.kept);
            names << QFileInfo(item.path).fileName();
            EXPECT_EQ(TestSupport::readFile(item.path), item.path.endsWith(QStringLiteral("times.txt")) ? times : picture);
        }
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Ferry times.txt"), QStringLiteral("Harbour.txt")}));
        EXPECT_EQ(unlisted().join(u' ').toStdString(), "") << "kept in the shelf's folder, listed nowhere";
    }

    std::shared_ptr<TestSupport::SteppedScheduler> clock = TestSupport::SteppedScheduler::make();
    std::shared_ptr<Heard> receipt = std::make_shared<Heard>();
    // The shelf's drag pasteboard, under the watch; it goes with the shelf.
    std::weak_ptr<Platform::X11::X11Pasteboard> dragBoard;
};

} // namespace

// file-roller extracts the members of a .tar.xz inside its own process, no
// tar or xz running, and answers the drop only once every member it was
// asked for is out: two picked together with a long member between them in
// the archive come as far apart as that one takes to decode, the folder
// quiet meanwhile, and with the long member first nothing comes until it is
// decoded. What file-roller reads on in its archive is headway, as an
// extractor's reading is. Held still once the first is out whole (or once
// it has its archive open), it is let go on a little at a time, until it
// has read on, and each time the receipt has heard it make headway the
// clock moves 20 s: 40 s on, with nothing written since, it is still waited
// for; let go to the end, both are kept and listed.
TEST_F(ShelfReceipt, TwoMembersMoreThanTheLimitApartOutOfATarXzInFileRollerAreBothKept)
{
    ASSERT_NO_FATAL_FAILURE(keepTwoFromFileRoller(false));
}

TEST_F(ShelfReceipt, TwoMembersAfterMoreThanTheLimitOfDecodingOutOfATarXzInFileRollerAreBothKept)
{
    ASSERT_NO_FATAL_FAILURE(keepTwoFromFileRoller(true));
}

// A source that keeps its drop waiting and saves nothing, working a little
// ten times a second as a browser whose download stalled does (computing,
// reading a timer, round trips to the X server), is given up at the limit
// from the drop, whether it never answers or answers "S" and writes
// nothing: the receipt is over once the shelf's clock has passed 30 s, and
// nothing is kept. The clock moves only once the source has worked since
// the receipt last looked at it and the receipt has looked again.
TEST_F(ShelfReceipt, ASourceThatWorksALittleAndSavesNothingIsGivenUpAtTheLimit)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheClock());
    const QString photo = dir.filePath(QStringLiteral("Stalled.png"));
    ASSERT_TRUE(TestSupport::writeFile(photo, "picture of the harbour\n"));
    controller->toggleShelf();
    ShelfPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitUntilPanelIn(panel));
    for (const char* answer : {"none", "Q"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(source.startDirectSaveSource("Stalled.png", QString::fromLatin1(answer), photo,
                                                 {QStringLiteral("busy")}));
        targeted = false;
        ASSERT_NO_FATAL_FAILURE(pressAndStepAside({200, 200}));
        ASSERT_TRUE(pointer.glide({201, 200}, panel->geometry().center(), 16)) << "a step of the drag was never handled";
        ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
        pointer.release();
        ASSERT_TRUE(waitFor([&] { return source.output().contains("asked "); })) << source.output().toStdString();
        // Asked by now at the latest.
        const double asked = clock->clock().seconds();
        const auto board = dragBoard.lock();
        ASSERT_TRUE(board && board->receipts());
        ASSERT_EQ(board->receipts()->underWay(), 1);
        ASSERT_NO_FATAL_FAILURE(TestSupport::waitUntilSourceLooked(source.pid(), *board->receipts()));
        clock->skip(asked + 25 - clock->clock().seconds());
        ASSERT_EQ(board->receipts()->underWay(), 1) << "given up before the limit";
        ASSERT_NO_FATAL_FAILURE(TestSupport::waitUntilSourceLooked(source.pid(), *board->receipts()));
        clock->skip(asked + 31 - clock->clock().seconds());
        EXPECT_TRUE(waitFor([&] { return board->receipts()->underWay() == 0; }))
            << "still waiting 31 s after the drop for a source that saved nothing";
        EXPECT_EQ(receipt->headway, 0) << "its working was taken for headway";
        ASSERT_TRUE(TestSupport::waitForXEvents());
        EXPECT_TRUE(controller->store().items().isEmpty());
        source.stop();
    }
}

// An archive manager that asks nothing and reads nothing for the limit (a
// question it waits on) is given up, with a member open in the shelf's
// folder; when it goes on, it writes another member there, making the folder
// again when it is gone. Neither stays: what came is removed, what comes
// after as it comes, and the folder once the sweep is over. Nothing is
// ever left in the shelf's folder that the shelf does not list.
TEST_F(ShelfReceipt, AReceiptGivenUpLeavesNothingUnlistedInTheShelfsKeptFolder)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheClock());
    // The extractor: a member open to write, then it waits for the test's
    // word (a named pipe the test holds open), then writes another member.
    const QString gate = dir.filePath(QStringLiteral("gate"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    const int gateFd = ::open(QFile::encodeName(gate).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(gateFd, 0);
    const QString script = dir.filePath(QStringLiteral("extract.sh"));
    ASSERT_TRUE(TestSupport::writeFile(
        script, QStringLiteral("exec 3>\"$1/Logbook.txt\"; printf 'day one\\n' >&3; echo started\n"
                               "read -r go <'%1'\n"
                               "mkdir -p \"$1\" && printf 'at 9:10\\n' >\"$1/Ferry times.txt\"; echo written\n")
                    .arg(gate)
                    .toUtf8()));
    ASSERT_TRUE(source.startDirectSaveSource("Logbook.txt", QStringLiteral("X"), script));
    controller->toggleShelf();
    ShelfPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(waitUntilPanelIn(panel));
    ASSERT_NO_FATAL_FAILURE(pressAndStepAside({200, 200}));
    ASSERT_TRUE(pointer.glide({201, 200}, panel->geometry().center(), 16)) << "a step of the drag was never handled";
    ASSERT_TRUE(waitUntilTargeted()) << "the shelf never took the drag over it (it heard " << heard.said() << ")";
    pointer.release();
    ASSERT_TRUE(waitFor([&] { return source.output().contains("started\n"); }, 60000)) << source.output().toStdString();
    // The member's first line is taken in: the receipt's limit counts from it.
    ASSERT_TRUE(waitFor([&] { return receipt->headway > 0; })) << "the receipt never heard the member being written";
    ASSERT_TRUE(TestSupport::waitForXEvents());
    const QString folder = QDir::cleanPath(receipt->folder);
    ASSERT_TRUE(QFileInfo(folder).path() == kept()) << folder.toStdString();
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Logbook.txt"))));

    // Quiet for the limit: given up; what came is removed, and nothing is kept.
    clock->skip(31);
    EXPECT_TRUE(waitFor([&] { return everythingBelow(folder).isEmpty(); }))
        << "left in the shelf's folder once given up: " << everythingBelow(folder).join(u' ').toStdString();
    ASSERT_TRUE(TestSupport::waitForXEvents());
    EXPECT_TRUE(controller->store().items().isEmpty());

    // The extractor goes on: what it writes now is removed as it comes.
    ASSERT_EQ(::write(gateFd, "go\n", 3), 3);
    ASSERT_TRUE(waitFor([&] { return source.output().contains("extracted "); }, 60000)) << source.output().toStdString();
    ASSERT_TRUE(source.output().contains("written\n")) << source.output().toStdString();
    EXPECT_TRUE(waitFor([&] { return everythingBelow(folder).isEmpty(); }))
        << "written after the receipt was given up and left: " << everythingBelow(folder).join(u' ').toStdString();
    EXPECT_TRUE(controller->store().items().isEmpty());

    // Once the sweep is over the folder goes too: nothing is left.
    clock->skip(Platform::PromiseReceiver::longestSeconds);
    EXPECT_TRUE(waitFor([&] { return everythingBelow(kept()).isEmpty(); }))
        << "left in the shelf's folder, listed nowhere: " << everythingBelow(kept()).join(u' ').toStdString();
    ::close(gateFd);
}
