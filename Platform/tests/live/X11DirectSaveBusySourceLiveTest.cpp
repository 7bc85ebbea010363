// What a source's own process does while it keeps its drop waiting, against
// a real X server. One that saves nothing (computing, reading a timer,
// round trips to the X server, as a browser whose download stalled does)
// makes no headway, so it is given up at the limit from the ask, whether it
// never answers or answers "S" and then writes nothing; one that opened an
// archive for the drop and decodes it makes headway however long it reads
// nothing. The clock moves a second at a time, each time once the source
// has worked since the receipt's last look at it and the receipt has looked
// again.
#include "Platform/tests/live/DirectSaveLiveFixture.h"
#include "TestSupport/DrawnTarXz.h"
#include "TestSupport/Live/SourceLooked.h"

TEST_F(DirectSaveLive, ASourceThatWorksALittleAndSavesNothingIsGivenUpAtTheLimit)
{
    struct Case {
        const char* name;
        const char* answer;
        const char* words;
    };
    const Case cases[] = {
        {"never answers", "none", "The program did not answer in time."},
        {"answers \"S\" and writes nothing", "Q", "The program said it saved the file, but it never came."},
    };
    timers = &manual;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("harbour.png", QString::fromLatin1(each.answer), pattern,
                                                 {QStringLiteral("own"), QStringLiteral("busy")}));
        const double asked = manual.clock().seconds();
        ask("harbour.png", 30.0);
        ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
        ASSERT_TRUE(exchange->sourceProcess()) << "the X server never told which process made the source's window";
        for (int second = 1; !over(); ++second) {
            ASSERT_LE(second, 40) << "still waiting 40 s after the ask, the source having saved nothing";
            const quint64 worked = TestSupport::processorTicksOf(source.pid());
            ASSERT_TRUE(waitFor([&] { return TestSupport::processorTicksOf(source.pid()) > worked; }, 60000)) << "the source never worked";
            manual.advance(1);
            ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
        }
        EXPECT_EQ(heard.headway, 0) << "its working was taken for headway";
        EXPECT_DOUBLE_EQ(heard.toldClock - asked, 30.0) << "given up that long after the ask";
        EXPECT_EQ(heard.errors, QStringList{QString::fromLatin1(each.words)});
        EXPECT_TRUE(heard.files.isEmpty());
    }
}

// An archive manager that extracts inside itself, as file-roller does with
// libarchive, before it answers: it opens its archive afresh and reads it
// whole, writes the first member picked, then decodes a long member between
// that and the second picked for longer than the limit, computing and
// reading nothing more. Having opened an archive for the drop, its decoding
// is headway, however long: both members are handed over, long past the
// limit from the ask.
TEST_F(DirectSaveLive, ASourceThatDecodesItsArchiveBetweenTwoMembersWithoutReadingHandsBothOver)
{
    const QString archive = dir.filePath(QStringLiteral("Crossing.tar.xz"));
    ASSERT_TRUE(TestSupport::writeTarXz(archive, {{QStringLiteral("Harbour.png"), patternBytes}}));
    timers = &manual;
    ASSERT_TRUE(anew());
    ASSERT_TRUE(source.startDirectSaveSource("Harbour.png", QStringLiteral("D"), archive,
                                             {QStringLiteral("own"), QStringLiteral("first=Tides.csv")}));
    const double asked = manual.clock().seconds();
    ask("Harbour.png", 30.0);
    ASSERT_TRUE(waitFor([&] { return over() || source.output().contains("decoding"); })) << source.output().toStdString();
    ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
    // A second at a time, each once the source has worked since the
    // receipt's last look and the receipt has looked again.
    constexpr int decoding = 45;
    for (int second = 1; second <= decoding; ++second) {
        ASSERT_FALSE(over()) << "given up " << second - 1 << " s into the source's decoding: "
                             << heard.errors.join(u'|').toStdString();
        const quint64 worked = TestSupport::processorTicksOf(source.pid());
        ASSERT_TRUE(waitFor([&] { return TestSupport::processorTicksOf(source.pid()) > worked; }, 60000))
            << "the source never worked";
        manual.advance(1);
        ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
    }
    EXPECT_GE(heard.headway, decoding - 1) << "its decoding was not taken for headway";
    // The decoding ends: the second member is written and the source says
    // "S"; both are taken once the folder has been quiet a moment.
    ASSERT_TRUE(source.allowPiece());
    const QString tides = QDir(folder).filePath(QStringLiteral("Tides.csv"));
    const QString harbour = QDir(folder).filePath(QStringLiteral("Harbour.png"));
    ASSERT_TRUE(waitFor([&] { return over() || heard.released == 1; })) << source.output().toStdString();
    for (int second = 1; !over(); ++second) {
        ASSERT_LE(second, 10) << "still waiting 10 s after the files were written";
        ASSERT_TRUE(waitForQuiet());
        manual.advance(1);
    }
    EXPECT_EQ(heard.errors, QStringList());
    EXPECT_EQ(heard.files, (QList<QUrl>{QUrl::fromLocalFile(harbour), QUrl::fromLocalFile(tides)}));
    EXPECT_GT(heard.toldClock - asked, double(decoding));
    EXPECT_TRUE(readFile(harbour) == readFile(archive));
}
