// This program's clipboard in a run of its own (TestSupport/Live/Copier.h,
// Platform::Clipboard::system() in a process of its own) while another
// program, a connection of this test's, holds the X server grabbed: a put
// leaves the event loop going until the server answers again, however long
// the grab and whether or not it is the run's first, and is ours then; a run
// that quits while its put waits ends at once, while the grab is held,
// without a crash.
#include "TestSupport/Live/Copier.h"
#include "TestSupport/Live/ServerGrab.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using TestSupport::Copier;

namespace {

// The longest the copier's event loop may be held in one turn while its put
// waits for the server: far more than a busy machine takes to draw, far less
// than the grabs last.
constexpr qint64 kLongestTurnNs = 2'000'000'000;

// A put asked while another program holds the server grabbed. Once the
// copier's event loop has run `heldMs` since the put, the grab is let go
// and the put answered, or the copier quits while the grab is still held
// (the grab ends at `longestGrab` anyway, for a copier that never comes
// back to its loop).
struct PutInAGrab {
    const char* name;
    bool warmedUp;  // a put made and answered before the grab
    qint64 heldMs;
    std::chrono::seconds longestGrab;
    bool quits;
};

std::ostream& operator<<(std::ostream& out, const PutInAGrab& put) { return out << put.name; }

class ClipboardRunPutInAGrab : public ::testing::TestWithParam<PutInAGrab> {};

} // namespace

TEST_P(ClipboardRunPutInAGrab, TheEventLoopGoesOnWhileThePutWaitsForTheServer)
{
    Copier copier;
    ASSERT_TRUE(copier.start()) << "the copier did not start";
    if (GetParam().warmedUp) {
        ASSERT_TRUE(copier.put(QStringLiteral("Before the grab")));
        const std::optional<Copier::Answer> before = copier.answer();
        ASSERT_TRUE(before && before->ours) << "the put before the grab was not ours";
    }
    TestSupport::ServerGrab grab(GetParam().longestGrab);
    ASSERT_TRUE(grab.grab()) << "the server could not be grabbed";
    ASSERT_TRUE(copier.put(QStringLiteral("Copied in a grab")));
    const std::optional<Copier::Look> look = copier.look(GetParam().heldMs);
    const bool heldThroughout = grab.held();
    ASSERT_TRUE(look) << "the copier never answered";
    std::printf("%s: the event loop's longest turn %.1f ms in %lld ms of the grab\n", GetParam().name,
                double(look->longestTurnNs) / 1e6, static_cast<long long>(look->sincePutMs));
    EXPECT_TRUE(heldThroughout) << "the copier's event loop did not come back while the server was held";
    EXPECT_LT(look->longestTurnNs, kLongestTurnNs) << "the main thread waited for the server";
    if (GetParam().quits) {
        // A second into the put, the person quits.
        EXPECT_TRUE(copier.quit()) << "the copier's event loop did not end";
    } else {
        grab.release();
        const std::optional<Copier::Answer> answer = copier.answer();
        ASSERT_TRUE(answer) << "the put was never answered once the grab was let go";
        EXPECT_TRUE(answer->ours) << "the put said the clipboard is not ours";
        EXPECT_TRUE(copier.quit());
    }
    const std::optional<Copier::End> end = copier.end();
    const bool endedInTheGrab = grab.held();
    grab.release();
    ASSERT_TRUE(end) << "the copier did not end";
    EXPECT_TRUE(end->exited && end->status == 0)
        << (end->crashed ? "the copier crashed" : "the copier failed, status ") << end->status;
    if (GetParam().quits) {
        EXPECT_TRUE(endedInTheGrab) << "the copier ended only once the grab was let go";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Puts, ClipboardRunPutInAGrab,
    ::testing::Values(PutInAGrab{"TheRunsFirstPut", false, 2000, std::chrono::seconds(20), false},
                      // Longer than the clipboard ever waited for the server before it
                      // had the main thread take the clipboard all the same.
                      PutInAGrab{"InAGrabPastThirtySeconds", true, 33000, std::chrono::seconds(70), false},
                      PutInAGrab{"QuitWhileItWaits", true, 1000, std::chrono::seconds(90), true}),
    [](const ::testing::TestParamInfo<PutInAGrab>& info) { return std::string(info.param.name); });
