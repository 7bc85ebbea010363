// What the shelf's failed moves say, as the done face shows it: one line,
// cut at its end. The words the user needs lead, so that line keeps them:
// the folder that refused a move, and what stayed where when a failed move
// could not put back what it had moved.
#include "Holdra/tests/ChipJobsDesk.h"

#include "Catch/Island/DoneFace.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchResult.h"
#include "Platform/Files/Leftover.h"

#include <QImage>

#include <optional>

namespace {

class ShelfFailureFace : public ChipJobsDesk {
protected:
    // The job's failure; none when it did not fail.
    std::optional<FileJobError> failure(const QString& id, const QList<QUrl>& files)
    {
        try {
            run(id, files);
        } catch (const FileJobError& error) {
            return error;
        }
        return std::nullopt;
    }

    // The face's third line as it is drawn for a failure with this message.
    static QString shownLine(const QString& message, bool partlyDone)
    {
        Catch::NotchModel model;
        model.setResult(Catch::NotchResult::failure(message, nullptr, partlyDone));
        const QImage device(8, 8, QImage::Format_ARGB32_Premultiplied);
        const Catch::DoneFace::Layout layout = Catch::DoneFace::layout(model, &device);
        for (const Platform::PaintedText& text : layout.texts) {
            if (text.text == message)
                return Catch::IslandText::elided(message, text.font, &device, text.rect.width());
        }
        return QStringLiteral("(not on the face)");
    }
};

} // namespace

// A file in a folder that doesn't let the user take things out of it: the
// face names that folder, not the place it was dropped on. Run as an
// ordinary user, whom modes hold.
TEST_F(ShelfFailureFace, ARefusedMoveShowsTheFolderThatRefusedIt)
{
    ASSERT_TRUE(desktopForAnOrdinaryUser({"work", "Documents"}));
    const auto said = TestSupport::asOrdinaryUser([&] {
        if (!TestFiles::write(at("work/Inbox/a.txt"), "a")
            || ::chmod(QFile::encodeName(at("work/Inbox")).constData(), 0555) != 0)
            return std::string("the read-only folder couldn't be made");
        const std::optional<FileJobError> error = failure("move-documents", {url("work/Inbox/a.txt")});
        return error ? error->message().toStdString() : std::string("(no failure)");
    });
    Platform::Leftover::remove(at("work/Inbox"));
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    const QString shown = shownLine(QString::fromStdString(*said), false);
    EXPECT_TRUE(shown.contains(QStringLiteral("“Inbox” doesn't let you take it out"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Documents"))) << shown.toStdString();
}

// A move of two items whose second fails, once the first's old name was
// taken again: the first stays in the place, and the face's line starts by
// saying so.
TEST_F(ShelfFailureFace, AMoveThatCouldNotPutBackWhatItMovedShowsWhereItIs)
{
    const QString source = onOtherDisk("-stuck");
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    const QUrl first = file("work/a.txt", "a");
    ASSERT_TRUE(TestFiles::write(source + "/Harbour soundings, second survey.txt", TestFiles::noise(1'000'000)));
    const QString second = source + "/Harbour soundings, second survey.txt";
    int calls = 0;  // 1: before it is copied, then after each piece of it
    context.whileCopying = [&](const QString& path) {
        if (path == second && ++calls == 2) {
            EXPECT_TRUE(TestFiles::write(at("work/a.txt"), "a, saved again"));
            QFile changed(path);
            EXPECT_TRUE(changed.open(QIODevice::Append) && changed.write("more") == 4);
        }
        return false;
    };
    const std::optional<FileJobError> error = failure("move-documents", {first, QUrl::fromLocalFile(second)});
    Platform::Leftover::remove(source);
    ASSERT_TRUE(error.has_value()) << "the move did not fail";
    ASSERT_TRUE(error->isPartlyDone());
    const QString shown = shownLine(error->message(), true);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("“a.txt” stayed in Documents."))) << shown.toStdString();
    EXPECT_EQ(TestFiles::read(at("Documents/a.txt")), "a");
}
