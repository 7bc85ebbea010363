// Runs under an X server (scripts/x11-run): the real kesp program, started
// afresh with a home of its own, reads the words of a picture that another
// program drags onto the island's "Read the words", again and again, while a
// third program pastes what was read and copies words of its own between
// the reads, as a person copies something elsewhere with Ctrl+C. It pastes
// once as most programs do and once at a time ahead of the X server's, as a
// program whose clock runs ahead does (Qt takes such a time for its own, and
// the server then ignored kesp's next take of the clipboard while the island
// said "Copied"). Each read must leave its words on the clipboard, in kesp's
// hands. The clipboard is judged from outside, as another program sees it:
// who owns it, and what a paste gives. Each step waits for the state the
// next one needs, never for a time.
#include "TestSupport/Live/ClipboardUser.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/NotchDrag.h"
#include "TestSupport/Live/NotchTiles.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/SentencePicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using TestSupport::waitFor;

const QString kSentence = QStringLiteral("Pack the blue jar with five dozen liquor jugs");
// Far longer than the test runs: a clock this far ahead stays ahead.
constexpr int kAheadMs = 600000;

class ReadWordsLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(inputs.isValid());
        picture = inputs.filePath(QStringLiteral("sentence.png"));
        ASSERT_TRUE(TestSupport::sentencePicture(kSentence).save(picture));
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        ASSERT_TRUE(other.start()) << "the program that copies did not start";
        // Another program holds the clipboard before kesp starts.
        ASSERT_TRUE(other.copy(QStringLiteral("Copied elsewhere before the start")));
        program = std::make_unique<TestSupport::KespProgram>(QStringLiteral(KESP_PROGRAM), home.path());
        ASSERT_TRUE(program->start()) << "kesp did not start";
        ASSERT_TRUE(program->waitUntilWelcomed())
            << "kesp never showed its welcome window: " << program->output().toStdString();
    }

    void TearDown() override
    {
        source.stop();
        program.reset();
        windowManager.stop();
    }

    // One drag of the picture up to the notch and onto "Read the words",
    // until the island shows the job's outcome; the reason it went wrong, or
    // empty when everything came.
    QString readOnce()
    {
        const std::optional<QPoint> tileInPanel =
            TestSupport::notchTileOf(QStringLiteral("lexmond.read"), {QUrl::fromLocalFile(picture)});
        if (!tileInPanel)
            return QStringLiteral("the island has no tile for reading the words");
        // Dragged as a GTK file manager drags a file: its next question only
        // once the last is answered.
        if (!source.startDirectSaveSource("sentence.png", QStringLiteral("F"), picture,
                                          {QStringLiteral("uri"), QStringLiteral("paced")}))
            return QStringLiteral("the source did not start");
        auto stopSource = qScopeGuard([&] { source.stop(); });
        if (const QString failure = TestSupport::dropOnNotchTile(*program, source, pointer, *tileInPanel);
            !failure.isEmpty())
            return failure;
        // The island shows the job's outcome once the job has ended.
        if (!waitFor([&] { return TestSupport::islandSettled(*program); }))
            return QStringLiteral("the island never showed the outcome of the read");
        return {};
    }

    // What a paste in another program gives now, made at a time that far
    // ahead of the X server's.
    std::string pasted(int aheadMs = 0)
    {
        return other.paste(aheadMs).value_or(QStringLiteral("(nothing)")).toStdString();
    }

    QTemporaryDir home;
    QTemporaryDir inputs;
    QString picture;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::ClipboardUser other;
    TestSupport::XTestInput pointer;
    std::unique_ptr<TestSupport::KespProgram> program;
};

} // namespace

TEST_F(ReadWordsLive, EachReadPutsItsWordsOnTheClipboardThoughAnotherProgramCopiedBetween)
{
    constexpr int kReads = 3;
    for (int read = 1; read <= kReads; ++read) {
        SCOPED_TRACE(testing::Message() << "read " << read);
        const QString failure = readOnce();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString() << "\nkesp said:\n" << program->output().toStdString();
        EXPECT_EQ(other.ownerProcess(), std::optional<qint64>(program->pid())) << "kesp does not hold the clipboard";
        EXPECT_EQ(pasted(), kSentence.toStdString()) << "kesp said:\n" << program->output().toStdString();
        EXPECT_EQ(pasted(kAheadMs), kSentence.toStdString()) << "pasted at a time ahead of the server's";
        // Another program copies words of its own before the next read.
        const QString elsewhere = QStringLiteral("Copied elsewhere after read %1").arg(read);
        ASSERT_TRUE(other.copy(elsewhere));
        ASSERT_EQ(pasted(), elsewhere.toStdString());
    }
}
