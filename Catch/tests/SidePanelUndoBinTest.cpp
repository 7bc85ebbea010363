// Undo, from the side panel's done card, of a job that moved ten files to a
// bin of 100,000 items, each deleted from the bin since: undo looks for them
// there off the main thread, so the panel's event loop goes on meanwhile,
// whether the bin stands still or another program makes and removes a file
// there every couple of milliseconds; and the panel then says they are no
// longer in the Trash, which is true, not that they may still be there.
#include "Catch/Catcher/ResultWords.h"
#include "Catch/Side/CardButton.h"
#include "Catch/Side/CatchStage.h"
#include "Catch/Side/DoneCard.h"
#include "TestSupport/ChurningProgram.h"
#include "TestSupport/LoopHold.h"

#include "SidePanelFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kBinItems = 100000;
constexpr int kUndone = 10;
// The longest the main thread may work in one turn of its event loop, in its
// own processor time (which leaves out what a busy machine gives to
// others): drawing a card, never a look through the bin.
constexpr qint64 kLongestTurnNs = 150'000'000;
// A bound against a hang while the undo runs on a worker; a busy machine
// takes seconds.
constexpr qint64 kUndoBoundMs = 600'000;

struct BinCase {
    const char* name;
    // Another program makes and removes a file in the bin without pause.
    bool churned;
};

void PrintTo(const BinCase& each, std::ostream* out) { *out << each.name; }

class SidePanelUndoBin : public SidePanelFixture, public ::testing::WithParamInterface<BinCase> {
public:
    static QString trash() { return QDir::homePath() + QStringLiteral("/.local/share/Trash"); }

    // Fills the bin with items of other names, by the descriptor of its
    // folder; whether all were made.
    static bool fillBin(int count)
    {
        const int folder = ::open(QFile::encodeName(trash() + QStringLiteral("/files")).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return false;
        bool made = true;
        for (int each = 0; each < count && made; ++each) {
            const QByteArray name = "kept " + QByteArray::number(each) + ".txt";
            const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            made = fd >= 0 && ::close(fd) == 0;
        }
        ::close(folder);
        return made;
    }

    // Runs the event loop, and the catcher's posted work, until the panel
    // says how the undo went; whether it did.
    bool turnUntilUndone()
    {
        QElapsedTimer waited;
        waited.start();
        while (!model().stage().is(Kind::undone)) {
            if (waited.elapsed() > kUndoBoundMs)
                return false;
            QCoreApplication::processEvents();
            scheduler->flush();
        }
        return true;
    }
};

} // namespace

TEST_P(SidePanelUndoBin, TheLoopGoesOnAndItemsGoneFromAFullBinAreSaidToBeGone)
{
    provider->offered = {testJob(QStringLiteral("trash-each"))};
    QList<QUrl> originals;
    for (int each = 1; each <= kUndone; ++each)
        originals.append(photo(QStringLiteral("Item %1.png").arg(each)));
    showFor(originals);
    ASSERT_TRUE(drop(originals));
    settle();
    ASSERT_EQ(model().stage().kind, Kind::done);
    const QList<QUrl> binned = model().stage().result.files;
    ASSERT_EQ(binned.size(), kUndone);

    // The bin fills up, and the ten are deleted from it, records and all,
    // as the file manager deletes them for good.
    ASSERT_TRUE(fillBin(kBinItems));
    for (const QUrl& item : binned) {
        const QString name = QFileInfo(item.toLocalFile()).fileName();
        ASSERT_TRUE(QFile::remove(item.toLocalFile()));
        ASSERT_TRUE(QFile::remove(trash() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")));
    }
    std::unique_ptr<TestSupport::ChurningProgram> churning;
    if (GetParam().churned) {
        churning = std::make_unique<TestSupport::ChurningProgram>(trash() + QStringLiteral("/files"));
        ASSERT_TRUE(churning->waitUntilAtWork()) << "the other program did not start on the bin";
    }

    auto* card = catcher->stage()->findChild<Catch::DoneCard*>();
    ASSERT_TRUE(card && card->undoButton());
    TestSupport::LoopHold hold;
    hold.start();
    QTest::mouseClick(card->undoButton(), Qt::LeftButton, {}, QPoint(3, 3));
    const bool undone = turnUntilUndone();
    // One more turn, so the longest shown is the one that held the answer.
    QCoreApplication::processEvents();
    hold.stop();
    churning.reset();
    std::printf("%s: the event loop's longest turn %.1f ms, %.1f ms of the main thread's own work\n",
                GetParam().name, double(hold.longest()) / 1e6, double(hold.longestWork()) / 1e6);
    ASSERT_TRUE(undone) << "the panel never said how the undo went";
    EXPECT_LT(hold.longestWork(), kLongestTurnNs) << "the main thread looked through the bin";

    Catch::UndoLeft gone;
    gone.goneFromBin = originals;
    EXPECT_EQ(model().stage().text.toStdString(), Catch::ResultWords::undoLeft(gone).toStdString());
    for (const QUrl& original : originals)
        EXPECT_FALSE(QFile::exists(original.toLocalFile())) << "nothing came back";
}

INSTANTIATE_TEST_SUITE_P(Bins, SidePanelUndoBin,
                         ::testing::Values(BinCase{"StandingStill", false},
                                           BinCase{"WhileAnotherProgramMakesAndRemovesAFileThere", true}),
                         [](const ::testing::TestParamInfo<BinCase>& info) { return std::string(info.param.name); });
