// How this program serves other programs' asks for its clipboard: a flood of
// asks sent at once (asks served a second, and the longest gap between two
// turns of the event loop meanwhile), and asks sent at once by a program
// that holds the X server grabbed (the longest gap between two turns while
// the grab is held); and how its own put waits while another program holds
// the server grabbed (the longest gap between two turns while the grab is
// held, the put the first of its clipboard, or one after a put before the
// grab). The clipboard is Platform's, the asks come from the live tests'
// program that copies and pastes. Needs an X server (scripts/x11-run).
#include "Platform/Clipboard/SystemClipboard.h"
#include "TestSupport/Live/AsksRead.h"
#include "TestSupport/Live/ClipboardUser.h"
#include "TestSupport/Live/ServerGrab.h"
#include "TestSupport/LoopHold.h"
#include "bench/support/RunBenchmarks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <optional>

using TestSupport::ClipboardUser;

namespace {

// This program's clipboard and the program that asks for it; why they are
// not ready, or nothing.
struct Asked {
    Platform::SystemClipboard board;
    ClipboardUser other;

    const char* ready()
    {
        if (!other.start())
            return "the program that asks did not start (needs an X server: scripts/x11-run)";
        if (!board.setText(QStringLiteral("Asked for")))
            return "the clipboard did not become ours";
        return nullptr;
    }
};

void flood(benchmark::State& state)
{
    const int asks = int(state.range(0));
    Asked asked;
    if (const char* why = asked.ready()) {
        state.SkipWithError(why);
        return;
    }
    TestSupport::LoopHold hold;
    qint64 longest = 0;
    for (auto _ : state) {
        hold.start();
        const std::optional<ClipboardUser::Answers> answers = asked.other.flood(asks);
        hold.stop();
        if (!answers || answers->served != asks) {
            state.SkipWithError("the asks were not all served");
            return;
        }
        longest = std::max(longest, hold.longest());
    }
    state.SetItemsProcessed(state.iterations() * asks);
    state.counters["longest_turn_ms"] = double(longest) / 1e6;
}

void grab(benchmark::State& state)
{
    const int asks = int(state.range(0));
    Asked asked;
    if (const char* why = asked.ready()) {
        state.SkipWithError(why);
        return;
    }
    TestSupport::LoopHold hold;
    qint64 longest = 0;
    for (auto _ : state) {
        TestSupport::AsksRead read;
        if (!asked.other.grab(ClipboardUser::AskedAt::serverTime) || !asked.other.askWhileGrabbing(asks)) {
            state.SkipWithError("the program that asks did not grab the server");
            return;
        }
        hold.start();
        while (read.count() < asks || !read.turnedSinceTheLast())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // The turn that held the asks ends with a beat of the hold's own.
        QCoreApplication::processEvents();
        hold.stop();
        const std::optional<ClipboardUser::Answers> answers = asked.other.release();
        if (!answers || answers->served != asks) {
            state.SkipWithError("the asks were not all served");
            return;
        }
        longest = std::max(longest, hold.longest());
    }
    state.counters["longest_turn_ms"] = double(longest) / 1e6;
}

// A put from the main thread while another program holds the server grabbed
// for range(0) ms; range(1): whether the clipboard made a put before.
void putInAGrab(benchmark::State& state)
{
    const qint64 grabMs = state.range(0);
    const bool warmedUp = state.range(1) != 0;
    TestSupport::LoopHold hold;
    qint64 longest = 0;
    for (auto _ : state) {
        Platform::SystemClipboard board;
        if (warmedUp && !board.setText(QStringLiteral("Before the grab"))) {
            state.SkipWithError("the clipboard did not become ours (needs an X server: scripts/x11-run)");
            return;
        }
        TestSupport::ServerGrab grab(std::chrono::milliseconds(grabMs * 4));
        if (!grab.grab()) {
            state.SkipWithError("the server could not be grabbed (needs an X server: scripts/x11-run)");
            return;
        }
        QObject context;
        std::optional<bool> answer;
        hold.start();
        board.putLater([](Platform::Clipboard& to) { return to.setText(QStringLiteral("Copied in a grab")); },
                       &context, [&](bool ours) { answer = ours; });
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < grabMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 heldLongest = hold.longestUntilNow();
        hold.stop();
        grab.release();
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!*answer) {
            state.SkipWithError("the put was not ours");
            return;
        }
        longest = std::max(longest, heldLongest);
    }
    state.counters["longest_turn_ms"] = double(longest) / 1e6;
}

} // namespace

BENCHMARK(putInAGrab)->Args({3000, 0})->Args({3000, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(flood)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(grab)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
