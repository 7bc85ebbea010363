// A source that keeps its drop waiting and saves nothing, against a real X
// server: what its own process does while it waits (computing, reading a
// timer, round trips to the X server, as a browser whose download stalled
// does) is no headway, so it is given up at the limit from the ask, whether
// it never answers or answers "S" and then writes nothing. The clock moves a
// second at a time, each time once the source has worked since the
// receipt's last look at it and the receipt has looked again.
#include "Platform/tests/live/DirectSaveLiveFixture.h"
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
