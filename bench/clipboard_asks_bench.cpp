// How this program serves other programs' asks for its clipboard: a flood of
// asks sent at once (asks served a second, and the longest gap between two
// turns of the event loop meanwhile), and asks sent at once by a program
// that holds the X server grabbed (the longest gap between two turns while
// the grab is held). The clipboard is
// Platform's, the asks come from the live tests' program that copies and
// pastes. Needs an X server (scripts/x11-run).
#include "Platform/Clipboard/SystemClipboard.h"
#include "TestSupport/Live/AsksRead.h"
#include "TestSupport/Live/ClipboardUser.h"
#include "TestSupport/LoopHold.h"
#include "bench/support/RunBenchmarks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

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

} // namespace

BENCHMARK(flood)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(grab)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
