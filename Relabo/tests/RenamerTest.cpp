/*
 * Runs whole rename batches against real files in a temporary folder and checks three things: the
 * steps taken, the names left on disk and the contents behind each name. Batches go to
 * Renamer::apply, which orders them, performs them one step at a time and puts finished steps back
 * when a later one fails. Some tests pass their own step function, to record the order or to make
 * chosen steps fail. Others call the single step, the plan or the roll back directly. The last
 * group saves a batch through UndoStore, reads it back and reverses it with putBack.
 */
#include "Relabo/Renamer/Renamer.h"
#include "Relabo/Renamer/UndoStore.h"
#include "TestSupport/NotAStore.h"
#include "Fixtures.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <unistd.h>
#include <QJsonObject>

using namespace Relabo;

namespace {

// Test bodies use short relative names, and the helpers turn them into full paths under the
// temporary root. Expected steps and errors must therefore be built with move() and path() as
// well, or they will not compare equal.
class RenamerTest : public RelaboTest::TempFolder {
protected:
    // Only builds a Move value and touches no file. Inside a test body a plain move() means this
    // helper, so the call that really renames has to be written Renamer::move.
    Move move(const QString& from, const QString& to) const { return Move{path(from), path(to)}; }

    // Files named after themselves, so their contents tell where each one went.
    void files(const QStringList& names) const
    {
        for (const QString& name : names)
            write(name);
    }

    QByteArray at(const QString& relative) const { return read(path(relative)); }

    // Searches every subfolder and includes hidden and system entries, so a leftover temporary
    // name is found wherever a batch put it. Tests expect the list to be empty after a success and
    // after a complete roll back.
    QStringList temporaries() const
    {
        QStringList found;
        QDirIterator it(root(), {QStringLiteral("Relabo-temp-*")}, QDir::AllEntries | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
};

} // namespace

// The simplest path: the target is free, so the plan equals the request and no temporary name
// appears.
TEST_F(RenamerTest, APlainRenameIsOneStep)
{
    write("a.txt", "contents");
    const auto outcome = Renamer::apply({move("a.txt", "x.txt")}, false);
    ASSERT_TRUE(outcome.ok()) << outcome.error->errorDescription().toStdString();
    EXPECT_EQ(outcome.steps, (QList<Move>{move("a.txt", "x.txt")}));
    EXPECT_EQ(at("x.txt"), "contents");
    EXPECT_EQ(listing(), QStringList{"x.txt"});
}

TEST_F(RenamerTest, ASwapGoesThroughOneTemporaryName)
{
    files({"p.txt", "q.txt"});
    // Neither move can go first, because each target is still occupied. The expected order is
    // p.txt to a temporary name, q.txt to p.txt, then the temporary name to q.txt, which makes
    // three steps for two moves.
    const auto outcome = Renamer::apply({move("p.txt", "q.txt"), move("q.txt", "p.txt")}, false);
    ASSERT_TRUE(outcome.ok());
    // An assertion rather than an expectation, since the lines below index into the list and would
    // run past its end if it were shorter.
    ASSERT_EQ(outcome.steps.size(), 3);
    EXPECT_EQ(outcome.steps[0].from, path("p.txt"));
    EXPECT_TRUE(QFileInfo(outcome.steps[0].to).fileName().startsWith("Relabo-temp-"));
    // The temporary name has to sit in the same folder as the file it stands in for, so parking
    // the file never takes it to another folder.
    EXPECT_EQ(QFileInfo(outcome.steps[0].to).absolutePath(), root());
    EXPECT_EQ(outcome.steps[1], move("q.txt", "p.txt"));
    EXPECT_EQ(outcome.steps[2].to, path("q.txt"));
    // The contents are the original names, so p.txt holding "q.txt" proves that the files changed
    // places and not merely that both names still exist.
    EXPECT_EQ(at("p.txt"), "q.txt");
    EXPECT_EQ(at("q.txt"), "p.txt");
    EXPECT_TRUE(temporaries().isEmpty());
}

TEST_F(RenamerTest, AChainRunsFromItsFreeEndWithoutATemporaryName)
{
    files({"1.txt", "2.txt"});
    const auto outcome = Renamer::apply({move("1.txt", "2.txt"), move("2.txt", "3.txt")}, false);
    ASSERT_TRUE(outcome.ok());
    // The steps come out in the reverse of the order given: 3.txt is free, so 2.txt moves there
    // first, and that frees 2.txt for 1.txt. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(outcome.steps, (QList<Move>{move("2.txt", "3.txt"), move("1.txt", "2.txt")}));
    EXPECT_EQ(at("2.txt"), "1.txt");
    EXPECT_EQ(at("3.txt"), "2.txt");
    EXPECT_EQ(listing(), (QStringList{"2.txt", "3.txt"}));
}

TEST_F(RenamerTest, ASeriesShiftedAlongByOne)
{
    files({"f1", "f2", "f3", "f4"});
    QList<Move> moves;
    // The moves f1 to f2, f2 to f3, f3 to f4 and f4 to f5 are listed in the one order that cannot
    // be run as written, since only f5 is free at the start. Four steps for four moves show that
    // the series was worked from its far end.
    for (int i = 1; i <= 4; ++i)
        moves.append(move(QStringLiteral("f%1").arg(i), QStringLiteral("f%1").arg(i + 1)));
    const auto outcome = Renamer::apply(moves, false);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.steps.size(), 4);
    // Each name now holds the contents of the one before it: f5 holds "f4" and f2 holds "f1".
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(at(QStringLiteral("f%1").arg(i)), QStringLiteral("f%1").arg(i - 1).toUtf8());
    EXPECT_TRUE(temporaries().isEmpty());
}

TEST_F(RenamerTest, ALoopOfThreeAndAnUnrelatedRename)
{
    files({"a", "b", "c", "lone"});
    const auto outcome =
        Renamer::apply({move("a", "b"), move("lone", "alone"), move("b", "c"), move("c", "a")}, false);
    ASSERT_TRUE(outcome.ok());
    // The loop a to b to c to a costs four steps, one more than its three moves, and the unrelated
    // rename adds the fifth.
    EXPECT_EQ(outcome.steps.size(), 5);
    int temporarySteps = 0;
    // Only the target is examined. The step that leaves the temporary name has it as its source,
    // so a loop counts once and not twice.
    for (const Move& step : outcome.steps)
        temporarySteps += step.to.contains("Relabo-temp-") ? 1 : 0;
    EXPECT_EQ(temporarySteps, 1);
    EXPECT_TRUE(outcome.steps.contains(move("lone", "alone")));
    EXPECT_EQ(at("b"), "a");
    EXPECT_EQ(at("c"), "b");
    EXPECT_EQ(at("a"), "c");
    EXPECT_EQ(at("alone"), "lone");
    EXPECT_TRUE(temporaries().isEmpty());
}

// Where a volume ignores case, the new name already seems to exist because it finds the file
// itself. The rename must still go through, and the listing shows the exact spelling that ended up
// on disk.
TEST_F(RenamerTest, AChangeOfCapitalsOnlyIsARealRename)
{
    write("lower.txt");
    const auto outcome = Renamer::apply({move("lower.txt", "LOWER.txt")}, false);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(listing(), QStringList{"LOWER.txt"});
    EXPECT_EQ(at("LOWER.txt"), "lower.txt");
}

TEST_F(RenamerTest, NamesDifferingOnlyInCapitalsAreDifferentFiles)
{
    // This needs a volume that tells capitals apart. On one that does not, the second write would
    // land in the first file and the contents below could not both match.
    files({"A.txt", "a.txt"});
    const auto outcome = Renamer::apply({move("A.txt", "B.txt"), move("a.txt", "b.txt")}, false);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(at("B.txt"), "A.txt");
    EXPECT_EQ(at("b.txt"), "a.txt");
    // The check alone renames nothing, and nullopt means no objection. Targets that differ only in
    // capitals do not count as duplicates here.
    EXPECT_EQ(Renamer::check({move("B.txt", "same.txt"), move("b.txt", "Same.txt")}), std::nullopt);
}

TEST_F(RenamerTest, AHardLinkIsNotMistakenForTheFileItself)
{
    // Two names of one file look like one name under other capitals would on a
    // volume that ignores case; the rename still refuses to replace the other name.
    write("a.txt");
    // Both names now lead to the same file, so comparing file identity cannot tell this case from
    // a change of capitals. A plain POSIX rename between two such names reports success and leaves
    // both in place, which is why the refusal has to be explicit.
    ASSERT_EQ(::link(QFile::encodeName(path("a.txt")).constData(), QFile::encodeName(path("b.txt")).constData()), 0);
    const auto outcome = Renamer::apply({move("a.txt", "b.txt")}, false);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error->kind, RenameError::Kind::targetExists);
    EXPECT_EQ(listing(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_TRUE(temporaries().isEmpty());
}

namespace {

// One batch that must be refused. Names are kept relative because the table has no say in where
// the temporary root lies; the loop turns each pair into a Move with full paths.
struct RefusalCase {
    const char* label;
    QStringList files;
    QList<std::pair<QString, QString>> moves;
    RenameError::Kind kind;
    QString named;  // the path the error names, relative
};

} // namespace

TEST_F(RenamerTest, ABatchThatCannotWorkIsRefusedBeforeAnythingMoves)
{
    // In the first two rows a move that could succeed comes before the impossible one. Code that
    // renamed as it checked would already have turned a.txt into x.txt, and the listing comparison
    // would show it.
    const QList<RefusalCase> cases{
        {"a target outside the batch", {"a.txt", "b.txt", "taken.txt"}, {{"a.txt", "x.txt"}, {"b.txt", "taken.txt"}},
         RenameError::Kind::targetExists, "taken.txt"},
        {"a vanished source", {"a.txt"}, {{"a.txt", "x.txt"}, {"gone.txt", "y.txt"}},
         RenameError::Kind::sourceMissing, "gone.txt"},
        {"two moves to one name", {"a.txt", "b.txt"}, {{"a.txt", "same.txt"}, {"b.txt", "same.txt"}},
         RenameError::Kind::duplicateTarget, "same.txt"},
        {"a dangling link is present", {"a.txt"}, {{"a.txt", "dangling"}}, RenameError::Kind::targetExists,
         "dangling"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from an emptied root, so files from the row before can neither block a
        // target nor stand in for a missing source.
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        files(c.files);
        // Points at a name that does not exist. A test for existence that follows links would call
        // this target free, yet the link itself occupies the name, so the last row expects
        // targetExists.
        QFile::link(path("nowhere"), path("dangling"));
        QList<Move> moves;
        for (const auto& [from, to] : c.moves)
            moves.append(move(from, to));
        const QStringList before = listing();
        const auto outcome = Renamer::apply(moves, false);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error->kind, c.kind);
        EXPECT_EQ(outcome.error->path, path(c.named));
        EXPECT_TRUE(outcome.leftBehind.isEmpty());
        // Nothing may have moved or been added, and the dangling link must still be listed.
        EXPECT_EQ(listing(), before);
        for (const QString& name : c.files)
            EXPECT_EQ(at(name), name.toUtf8());
    }
}

TEST_F(RenamerTest, AFailedStepPutsBackTheStepsBeforeIt)
{
    // The second target runs through a file, which no check can see coming.
    files({"a.txt", "b.txt", "c.txt", "plain"});
    // The middle target needs "plain" to be a folder, but it is a file, so the system refuses that
    // step. Whatever had been renamed by then has to return, which is why a.txt must be back under
    // its own name with its own contents.
    const auto outcome = Renamer::apply(
        {move("a.txt", "x.txt"), move("b.txt", "plain/inner.txt"), move("c.txt", "z.txt")}, false);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error->kind, RenameError::Kind::failed);
    // The message shows only the last part of each path, although the moves carry full paths, and
    // ends with the system's own reason.
    EXPECT_EQ(outcome.error->errorDescription(),
              QStringLiteral("\u201Cb.txt\u201D couldn't be renamed to \u201Cinner.txt\u201D: Not a directory."));
    // A failed batch that was fully put back reports no steps and nothing left behind, so a caller
    // has nothing to undo.
    EXPECT_TRUE(outcome.steps.isEmpty());
    EXPECT_TRUE(outcome.leftBehind.isEmpty());
    EXPECT_EQ(listing(), (QStringList{"a.txt", "b.txt", "c.txt", "plain"}));
    EXPECT_EQ(at("a.txt"), "a.txt");
}

TEST_F(RenamerTest, AFailureInALaterGroupPutsBackEarlierGroups)
{
    write("old/in.txt");
    write("plain");
    // The last target cannot be reached at any point: while "old" exists, old/in.txt is a file,
    // and once the folder is called "new" the path is gone. Both the folder's rename and the
    // rename inside it must be reversed to give the listing below.
    const auto outcome = Renamer::apply({move("old/in.txt", "old/out.txt"), move("old", "new"),
                                         move("plain", "old/in.txt/x")},
                                        false);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(listing(), (QStringList{"old", "plain"}));
    EXPECT_EQ(listing("old"), QStringList{"in.txt"});
}

TEST_F(RenamerTest, FilesInsideARenamedFolderMoveFirstAndComeBackLast)
{
    write("old/in.txt");
    QList<Move> seen;
    // Notes each step and then performs it. A step function returns nullopt for success or an
    // error to stop the batch, so passing on the result of Renamer::move keeps the normal
    // behaviour.
    const Renamer::Step recording = [&seen](const Move& step) {
        seen.append(step);
        return Renamer::move(step);
    };
    const auto outcome = Renamer::apply({move("old", "new"), move("old/in.txt", "old/out.txt")}, false, recording);
    ASSERT_TRUE(outcome.ok());
    // The folder was listed first, but the file inside goes first: after "old" becomes "new", the
    // path old/in.txt would no longer lead anywhere.
    EXPECT_EQ(seen, (QList<Move>{move("old/in.txt", "old/out.txt"), move("old", "new")}));
    EXPECT_EQ(at("new/out.txt"), "in.txt");

    seen.clear();
    // The batch holds the moves as they were requested, in forward direction and not in the order
    // they ran. Working out the reverse order is left to putBack.
    const Batch batch{QDateTime::currentDateTimeUtc(), {move("old", "new"), move("old/in.txt", "old/out.txt")}};
    const auto back = UndoStore::putBack(batch, recording);
    ASSERT_TRUE(back.ok());
    // Going back, the folder comes first, because old/out.txt is a valid path only after "new" is
    // called "old" again.
    EXPECT_EQ(seen, (QList<Move>{move("new", "old"), move("old/out.txt", "old/in.txt")}));
    EXPECT_EQ(at("old/in.txt"), "in.txt");
    EXPECT_EQ(listing(), QStringList{"old"});
}

TEST_F(RenamerTest, MovesThatChangeNothingAreDropped)
{
    write("same.txt");
    int steps = 0;
    // The second move spells one name in two ways, with a single accented character and with a
    // plain e followed by a combining accent. No such file was written, so success shows that the
    // move was dropped before its source was looked for.
    const auto outcome = Renamer::apply({move("same.txt", "same.txt"), {path("caf\u00E9"), path("cafe\u0301")}},
                                        false, [&steps](const Move&) -> std::optional<RenameError> {
                                            ++steps;
                                            return std::nullopt;
                                        });
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(steps, 0);
}

TEST_F(RenamerTest, WhenPuttingBackFailsTheFilesLeftOutOfPlaceAreNamed)
{
    files({"a.txt", "b.txt", "c.txt"});
    // The third step fails; of the reverse steps, the one that would give a.txt back fails too.
    const Renamer::Step flaky = [this](const Move& step) -> std::optional<RenameError> {
        if (step.from == path("c.txt"))
            return RenameError::failed(step.from, step.to, "Input/output error");
        if (step.to == path("a.txt"))
            return RenameError::failed(step.from, step.to, "Input/output error");
        return Renamer::move(step);
    };
    const auto outcome = Renamer::apply({move("a.txt", "x.txt"), move("b.txt", "y.txt"), move("c.txt", "z.txt")},
                                        false, flaky);
    ASSERT_FALSE(outcome.ok());
    // The kind changes from failed to leftBehind once a reverse step fails as well, and the
    // original reason survives as the first sentence of the message.
    EXPECT_EQ(outcome.error->kind, RenameError::Kind::leftBehind);
    EXPECT_EQ(outcome.error->paths, QStringList{path("x.txt")});
    // An entry runs from where the file is now to where it belongs, the opposite direction to the
    // requested move.
    EXPECT_EQ(outcome.leftBehind, (QList<Move>{move("x.txt", "a.txt")}));
    EXPECT_EQ(outcome.error->errorDescription(),
              QStringLiteral("\u201Cc.txt\u201D couldn't be renamed to \u201Cz.txt\u201D: Input/output error. "
                             "Putting the earlier names back also failed for 1 file, now at: ") +
                  path("x.txt") + ".");
    EXPECT_EQ(at("b.txt"), "b.txt") << "what could be put back was";
    EXPECT_EQ(at("x.txt"), "a.txt");
}

TEST_F(RenamerTest, ACycleThatCannotBePutBackNamesWhereItsFilesAreNotItsTemporaryName)
{
    files({"p", "q", "z"});
    // The swap goes p→temp, q→p, temp→q; then z fails, and no reverse step works.
    bool reversing = false;
    // The steps must run in the order given above for this to test anything: if z came first,
    // there would be nothing to reverse. From its failure on, every call is refused.
    const Renamer::Step step = [&](const Move& s) -> std::optional<RenameError> {
        if (s.from == path("z")) {
            reversing = true;
            return RenameError::failed(s.from, s.to, "Input/output error");
        }
        if (reversing)
            return RenameError::failed(s.from, s.to, "Read-only file system");
        return Renamer::move(s);
    };
    const auto outcome = Renamer::apply({move("p", "q"), move("q", "p"), move("z", "zz")}, false, step);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error->kind, RenameError::Kind::leftBehind);
    // After the swap, the file from q sits at p and the file from p sits at q, so the entries are
    // p to q and q to p. The three steps collapse into two files, and the temporary name drops
    // out. Sorting makes the comparison independent of the order reported.
    QList<Move> left = outcome.leftBehind;
    std::sort(left.begin(), left.end(), [](const Move& a, const Move& b) { return a.from < b.from; });
    EXPECT_EQ(left, (QList<Move>{move("p", "q"), move("q", "p")}));
    EXPECT_EQ(outcome.error->paths.size(), 2);
    EXPECT_TRUE(outcome.error->errorDescription().contains("for 2 files, now at: "));
    for (const QString& stuck : outcome.error->paths)
        EXPECT_FALSE(stuck.contains("Relabo-temp-"));
}

TEST_F(RenamerTest, RollBackGivesThePathsItCouldNotFix)
{
    files({"a.txt"});
    ASSERT_TRUE(Renamer::apply({move("a.txt", "b.txt")}, false).ok());
    write("a.txt", "newcomer");
    // The steps are passed as they were made, and rollBack turns them round. The newcomer occupies
    // a.txt, so the file stays at b.txt, and that current path is what is returned. The newcomer
    // must not be overwritten.
    EXPECT_EQ(Renamer::rollBack({move("a.txt", "b.txt")}), QStringList{path("b.txt")});
    EXPECT_EQ(at("a.txt"), "newcomer");
    EXPECT_EQ(at("b.txt"), "a.txt");
}

TEST_F(RenamerTest, OneStepNeverReplaces)
{
    files({"a.txt", "b.txt"});
    folder("full");
    write("full/inside.txt");
    folder("empty");
    EXPECT_EQ(Renamer::move(move("a.txt", "b.txt")), RenameError::targetExists(path("b.txt")));
    EXPECT_EQ(Renamer::move(move("gone.txt", "c.txt")), RenameError::sourceMissing(path("gone.txt")));
    // The answer is targetExists for a folder with contents, an empty folder or a plain file
    // alike, so callers need not tell the system's different refusals apart.
    EXPECT_EQ(Renamer::move(move("empty", "full")), RenameError::targetExists(path("full")));
    EXPECT_EQ(Renamer::move(move("a.txt", "empty")), RenameError::targetExists(path("empty")));
    EXPECT_EQ(at("a.txt"), "a.txt");
    EXPECT_EQ(at("b.txt"), "b.txt");
    // For a single step nullopt means success. This also shows that the refusals before it left
    // a.txt in place and movable.
    EXPECT_EQ(Renamer::move(move("a.txt", "c.txt")), std::nullopt);
    EXPECT_EQ(at("c.txt"), "a.txt");
}

TEST_F(RenamerTest, PlanningNamesTheTemporaryAfterTheCycle)
{
    // No files are created here, since planning works from the paths alone. The swap gives three
    // steps and the independent rename gives the fourth.
    const QList<Move> plan = Renamer::plan({move("a", "b"), move("b", "a"), move("x", "y")});
    ASSERT_EQ(plan.size(), 4);
    // The name ends in eight uppercase hexadecimal digits and a number, which is 0 for the only
    // cycle in this plan.
    EXPECT_TRUE(QFileInfo(plan[0].to).fileName().contains(QRegularExpression("^Relabo-temp-[0-9A-F]{8}-0$")));
    EXPECT_EQ(plan[2].from, plan[0].to);
    EXPECT_EQ(plan[3], move("x", "y"));
}

TEST(RenameError, TextsAsTheBannerShowsThem)
{
    EXPECT_EQ(RenameError::sourceMissing("/Photos/IMG_1.jpg").errorDescription(),
              QStringLiteral("\u201CIMG_1.jpg\u201D is no longer there. It may have been moved or renamed in the meantime."));
    EXPECT_EQ(RenameError::targetExists("/Photos/Beach.jpg").errorDescription(),
              QStringLiteral("There is already a file called \u201CBeach.jpg\u201D in that folder."));
    EXPECT_EQ(RenameError::duplicateTarget("/Photos/x.jpg").errorDescription(),
              QStringLiteral("Two files would both be called \u201Cx.jpg\u201D."));
    EXPECT_EQ(RenameError::failed("/Photos/IMG_1.jpg", "/Photos/Beach.jpg", "Permission denied").errorDescription(),
              QStringLiteral("\u201CIMG_1.jpg\u201D couldn't be renamed to \u201CBeach.jpg\u201D: Permission denied."));
    // The earlier error's finished sentence, full stop included, is passed in as the reason. The
    // text about putting names back is appended to it, and the stranded files appear with full
    // paths so that they can be found.
    const QString reason = RenameError::targetExists("/Photos/Trip/Beach.jpg").errorDescription();
    EXPECT_EQ(RenameError::leftBehind(reason, {"/Photos/Trip/Beach-2.jpg"}).errorDescription(),
              QStringLiteral("There is already a file called \u201CBeach.jpg\u201D in that folder. Putting the earlier "
                             "names back also failed for 1 file, now at: /Photos/Trip/Beach-2.jpg."));
    EXPECT_EQ(RenameError::leftBehind("Oops.", {"/a", "/b"}).errorDescription(),
              QStringLiteral("Oops. Putting the earlier names back also failed for 2 files, now at: /a, /b."));
    EXPECT_NE(RenameError::targetExists("/a"), RenameError::sourceMissing("/a"));
}

TEST_F(RenamerTest, TheUndoStoreKeepsTheLastBatch)
{
    const UndoStore store{path("Relabo/last-rename.json")};
    EXPECT_EQ(store.load(), std::nullopt);
    const Batch batch{QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15, 250), QTimeZone::utc()),
                      {move("a", "b"), Move{"/x/caf\u00E9", "/x/y"}}};
    // The test has not created the Relabo folder, so saving has to provide it as well as the file.
    store.save(batch);
    const QByteArray bytes = read(store.path);
    EXPECT_FALSE(bytes.contains('\n'));
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    // The date is stored as seconds since the start of 2001 in UTC: 8521 days make 736214400,
    // 09:30:15 adds 34215, and the 250 milliseconds become .25.
    EXPECT_DOUBLE_EQ(json.value("date").toDouble(), 736248615.25);
    EXPECT_EQ(json.value("moves").toArray().size(), 2);
    EXPECT_EQ(store.load(), batch);

    store.clear();
    EXPECT_FALSE(QFile::exists(store.path));
    store.clear();  // nothing there: still fine

    // The rows are cut-off JSON, a list at the top, no date, a date as text, a move without "to"
    // and a move that is a number. Each must give no batch at all rather than a partial one.
    for (const QByteArray& damaged :
         {QByteArray("{"), QByteArray("[]"), QByteArray(R"({"moves":[]})"), QByteArray(R"({"date":"x","moves":[]})"),
          QByteArray(R"({"date":1,"moves":[{"from":"/a"}]})"), QByteArray(R"({"date":1,"moves":[3]})")}) {
        SCOPED_TRACE(damaged.toStdString());
        write("Relabo/last-rename.json", damaged);
        EXPECT_EQ(store.load(), std::nullopt);
    }
}

// What is no record of a rename is never waited on (a hang fails the run by
// its time bound) and gives no undo; the next record takes its place, and a
// link there is replaced, never written through.
TEST_F(RenamerTest, TheUndoStoreNeverWaitsOnWhatIsNoRecord)
{
    const UndoStore store{path("Relabo/last-rename.json")};
    const Batch batch{QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc()), {move("a", "b")}};
    const QString outside = write("Elsewhere/theirs.json", "theirs");
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore) {
        SCOPED_TRACE(thing.name);
        // The folder is rebuilt for each row because saving in the previous row left a valid
        // record at the same path, which would hide what is planted next.
        QDir(path("Relabo")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path("Relabo")));
        ASSERT_TRUE(thing.plant(store.path));
        EXPECT_EQ(store.load(), std::nullopt);
        store.save(batch);
        EXPECT_FALSE(QFileInfo(store.path).isSymLink());
        EXPECT_EQ(store.load(), batch);
    }
    // The loop left a good record here, and a link cannot be created over an existing name. The
    // link then leads to a real file, whose contents must survive the save.
    QFile::remove(store.path);
    ASSERT_TRUE(QFile::link(outside, store.path));
    store.save(batch);
    EXPECT_FALSE(QFileInfo(store.path).isSymLink());
    EXPECT_EQ(store.load(), batch);
    EXPECT_EQ(read(outside), "theirs");
}

TEST_F(RenamerTest, PuttingBackStopsWhenAnOldNameWasTaken)
{
    files({"a.txt", "b.txt"});
    const Batch batch{QDateTime::currentDateTimeUtc(), {move("a.txt", "x.txt"), move("b.txt", "y.txt")}};
    ASSERT_TRUE(Renamer::apply(batch.moves, false).ok());
    write("b.txt", "newcomer");
    // b.txt is occupied again, so y.txt cannot return. The listing must still show x.txt: the
    // other file may not end up back at a.txt while its partner stays behind.
    const auto outcome = UndoStore::putBack(batch);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error->kind, RenameError::Kind::targetExists);
    EXPECT_EQ(listing(), (QStringList{"b.txt", "x.txt", "y.txt"}));
    EXPECT_EQ(at("b.txt"), "newcomer");
}
