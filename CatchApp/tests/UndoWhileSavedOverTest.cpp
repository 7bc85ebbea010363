// Undo takes an item a job made to the bin only while it is still what the
// job wrote. Another program that saves over it between undo's look and
// its move to the bin is found by a second look, in the bin, and the item
// goes back where it was. When that program saves once more before it has
// gone back, its place is taken: the item stays in the bin, and undo says
// that it lies there, by the name the bin gave it. Undo used to say "was
// left where it is" (4 of 4 with the window widened by strace) while the
// item lay in the bin.
//
// The window lasts microseconds: the undo runs in a copy of the test
// program whose renames are held (HeldRenames), and the other program, a
// shell of its own (WritingProgram), saves at each.
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Catcher/JobUndo.h"
#include "Catch/Catcher/ResultWords.h"
#include "Holdra/HoldraTool.h"
#include "Photrel/PhotrelTool.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/Trash.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/HeldRenames.h"
#include "TestSupport/WritingProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using TestSupport::WritingProgram;

enum class Made { file, folder };

struct Case {
    const char* name;
    Made made;
    // How often the other program saves in the window: at undo's move to
    // the bin, then at its move back.
    int saves;
    // An item of the same name lies in the bin already, so the bin gives
    // the job's another.
    bool nameTakenInBin;
    // The words of the undo; what stands where the job put it, then
    // what the bin holds under the name it gives, as standing() tells
    // them; that name ("" when the bin has nothing new).
    const char* words;
    const char* there;
    const char* binHolds;
    const char* inBin;
};

void PrintTo(const Case& each, std::ostream* out) { *out << each.name; }

// "pic 640px.png", a picture; "Make it a JPG" makes "pic 640px.jpg".
QUrl picture(const QString& folder)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString path = QDir(folder).filePath(QStringLiteral("pic 640px.png"));
    return image.save(path) ? QUrl::fromLocalFile(path) : QUrl();
}

// "z.zip", two files, one in a folder; "Unzip it" makes "z/".
QUrl zip(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("z.zip"));
    const bool written = TestSupport::writeZip(path, {{QStringLiteral("a.txt"), "ours a"},
                                                      {QStringLiteral("inner/"), {}, false, true},
                                                      {QStringLiteral("inner/b.txt"), "ours b"}});
    return written ? QUrl::fromLocalFile(path) : QUrl();
}

// Puts an item named as the job's output into the bin, from a folder of its own.
bool binAnEarlier(const QString& folder, Made made, const QString& name)
{
    const QString path = QDir(folder).filePath(QStringLiteral("earlier/") + name);
    const bool put = made == Made::file
                         ? QDir().mkpath(QFileInfo(path).path()) && TestSupport::writeFile(path, "earlier")
                         : QDir().mkpath(path + QStringLiteral("/kept"));
    return put && Platform::Trash::move(path).has_value();
}

QString bin() { return QDir::homePath() + QStringLiteral("/.local/share/Trash"); }

// What stands at a path, as `Case::there` tells it: nothing, a picture by
// its size, a file's text, a folder's entries.
std::string standing(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return "";
    if (const QImage image(path); !info.isDir() && !image.isNull())
        return QStringLiteral("a picture %1×%2").arg(image.width()).arg(image.height()).toStdString();
    if (!info.isDir())
        return TestSupport::readFile(path).toStdString();
    QStringList entries;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        entries << name;
    return entries.join(u'|').toStdString();
}

// A list as it is answered, for comparing and telling.
std::string text(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString(); }

// What the undo in the copy answers: the item the job made, what the undo
// left and, when it left anything, its words (as the faces say them).
QJsonObject answerOf(const QUrl& made, const Catch::UndoLeft& left)
{
    QJsonArray stuck;
    for (const QUrl& file : left.stuck)
        stuck.append(file.toString());
    QJsonArray changed;
    for (const QUrl& file : left.changed)
        changed.append(file.toString());
    QJsonArray inBin;
    for (const Catch::UndoLeft::InBin& item : left.inBin)
        inBin.append(QJsonArray{item.file.toString(), item.place.toString()});
    return {{"made", made.toString()},
            {"stuck", stuck},
            {"changed", changed},
            {"inBin", inBin},
            {"words", left.isEmpty() ? QString() : Catch::ResultWords::undoLeft(left)}};
}

class UndoWhileSavedOver : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { Platform::Leftover::remove(bin()); }

    TestSupport::CaseFolder folder;  // the copy of the program works in it too
};

} // namespace

TEST_P(UndoWhileSavedOver, AnItemThatCouldNotGoBackFromTheBinIsSaidToLieThereNotToBeLeftWhereItIs)
{
    const Case& each = GetParam();
    ASSERT_TRUE(folder.isValid());
    const bool file = each.made == Made::file;
    const QString name = file ? QStringLiteral("pic 640px.jpg") : QStringLiteral("z");
    // The other program is this process's: it saves while the copy is held.
    std::optional<WritingProgram> other;
    if (!TestSupport::ChildRun::isChild())
        other.emplace();

    const QByteArray binned = QFile::encodeName(bin() + QStringLiteral("/files/"));
    int renames = 0;
    int saved = 0;
    const auto atRename = [&](const QByteArray& from, const QByteArray& to) {
        ++renames;
        const bool intoBin = to.startsWith(binned);
        const bool back = from.startsWith(binned);
        if (intoBin && each.saves >= 1) {
            // Between undo's look and its move: saved over, or written into.
            const QString place = QFile::decodeName(from);
            saved += file ? other->renameOver(place) : other->writeInto(place, 1);
        } else if (back && each.saves >= 2) {
            // Between the second look, in the bin, and the move back: saved again.
            const QString place = QFile::decodeName(to);
            saved += file ? other->renameOver(place) : other->makeAndWriteInto(place, 1);
        }
    };
    const TestSupport::ChildOutcome outcome = TestSupport::runHoldingRenames(
        [&]() -> std::string {
            const QUrl input = file ? picture(folder.path()) : zip(folder.path());
            if (input.isEmpty())
                return "the input could not be made";
            if (each.nameTakenInBin && !binAnEarlier(folder.path(), each.made, name))
                return "no item of that name could be put into the bin first";
            const auto job = file ? &Photrel::PhotrelTool::runFileJob : &Holdra::HoldraTool::runFileJob;
            const Catch::JobOutcome done =
                Catch::JobRunner::work(job, file ? QStringLiteral("jpg") : QStringLiteral("unzip"), {input});
            if (!done.result || done.result->files.size() != 1)
                return "the job failed: " + done.failure.toStdString();
            if (!TestSupport::holdRenames())
                return "the copy's renames can't be held";
            const Catch::UndoLeft left = Catch::JobUndo::undo(*done.result, done.footprint);
            return QJsonDocument(answerOf(done.result->files.first(), left)).toJson().toStdString();
        },
        atRename);
    ASSERT_TRUE(outcome.exited && outcome.status == 0)
        << "the copy ended before it answered (status " << outcome.status << ", signal " << outcome.signal
        << "): " << outcome.answer;
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(outcome.answer)).object();
    ASSERT_FALSE(answer.isEmpty()) << outcome.answer;
    const QUrl made(answer.value("made").toString());
    const QString path = QFile::decodeName(Platform::FileUrl::path(made));
    ASSERT_EQ(QFileInfo(path).fileName(), name);
    EXPECT_EQ(saved, each.saves) << "the other program did not save in the window as often as it was to";
    EXPECT_EQ(renames, each.saves == 0 ? 1 : 2) << "undo's moves to the bin and back";

    EXPECT_EQ(answer.value("words").toString().toStdString(), each.words);
    EXPECT_TRUE(answer.value("stuck").toArray().isEmpty());
    EXPECT_EQ(text(answer.value("changed").toArray()),
              text(each.saves == 1 ? QJsonArray{made.toString()} : QJsonArray()));
    EXPECT_EQ(standing(path), each.there) << "what stands where the job put it";
    const QString place = bin() + QStringLiteral("/files/") + QString::fromUtf8(each.inBin);
    const QUrl placeUrl = QUrl::fromLocalFile(file ? place : place + u'/');
    const QJsonArray inBin =
        each.saves == 2 ? QJsonArray{QJsonArray{made.toString(), placeUrl.toString()}} : QJsonArray();
    EXPECT_EQ(text(answer.value("inBin").toArray()), text(inBin));
    if (*each.inBin) {
        EXPECT_EQ(standing(place), each.binHolds) << "what the bin holds";
        EXPECT_EQ(Platform::Trash::recordedPlace(place).value_or(QString()).toStdString(), path.toStdString())
            << "it lies in the bin with its record";
    }
}

// The job's items, each left alone, saved over once (it goes back), and saved
// over twice (it stays in the bin), under its own name in the bin and
// under another.
INSTANTIATE_TEST_SUITE_P(
    Items, UndoWhileSavedOver,
    ::testing::Values(
        Case{"FileLeftAlone", Made::file, 0, false, "", "", "a picture 64×48", "pic 640px.jpg"},
        Case{"FileSavedOverOnce", Made::file, 1, true,
             "“pic 640px.jpg” was left where it is: another program has changed it since.", "theirs\n", "", ""},
        Case{"FileSavedOverTwice", Made::file, 2, false,
             "“pic 640px.jpg” is in the Trash: another program has changed it since and put another in its place.",
             "theirs\n", "theirs\n", "pic 640px.jpg"},
        Case{"FileSavedOverTwiceItsNameTakenInTheBin", Made::file, 2, true,
             "“pic 640px.jpg” is in the Trash as “pic 640px 2.jpg”: another program has changed it since and put "
             "another in its place.",
             "theirs\n", "theirs\n", "pic 640px 2.jpg"},
        Case{"FolderLeftAlone", Made::folder, 0, true, "", "", "a.txt|inner", "z 2"},
        Case{"FolderWrittenIntoOnce", Made::folder, 1, false,
             "“z” was left where it is: another program has changed it since.", "a.txt|inner|theirs 0.txt", "", ""},
        Case{"FolderWrittenIntoThenMadeAnew", Made::folder, 2, true,
             "“z” is in the Trash as “z 2”: another program has changed it since and put another in its place.",
             "theirs 0.txt", "a.txt|inner|theirs 0.txt", "z 2"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
