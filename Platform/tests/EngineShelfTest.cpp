#include "Platform/Text/EngineShelf.h"
#include "Platform/Time/ManualScheduler.h"

#include "TestSupport/ChildRun.h"
#include "TestSupport/OneCore.h"

#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

namespace {

using Platform::EngineShelf;

const QByteArray englishData = QByteArrayLiteral("eng");

// An engine given back and left idle stays for two minutes, then goes; the
// next page starts one again. An engine taken again before then is kept,
// and its two minutes start over when it comes back.
TEST(EngineShelf, AnEngineIdleForTwoMinutesIsLetGo)
{
    Platform::ManualScheduler scheduler;
    EngineShelf shelf(scheduler);

    std::unique_ptr<EngineShelf::Engine> engine = shelf.take(englishData);
    ASSERT_TRUE(engine->engine) << engine->failure.toStdString();
    EXPECT_EQ(shelf.started(), 1);
    shelf.put(std::move(engine));
    EXPECT_EQ(shelf.idle(), 1);

    scheduler.advance(EngineShelf::idleLimit - 1);
    EXPECT_EQ(shelf.idle(), 1);
    // Taken again and given back within the limit: idle for one second only.
    shelf.put(shelf.take(englishData));
    EXPECT_EQ(shelf.started(), 1);
    scheduler.advance(2);
    EXPECT_EQ(shelf.idle(), 1);
    scheduler.advance(EngineShelf::idleLimit - 3);
    EXPECT_EQ(shelf.idle(), 1);
    scheduler.advance(1);
    EXPECT_EQ(shelf.idle(), 0);
    EXPECT_EQ(scheduler.pending(), 0);

    // The next page starts an engine again, and it too is let go in time.
    engine = shelf.take(englishData);
    ASSERT_TRUE(engine->engine);
    EXPECT_EQ(shelf.started(), 2);
    shelf.put(std::move(engine));
    scheduler.advance(EngineShelf::idleLimit);
    EXPECT_EQ(shelf.idle(), 0);
}

// An engine prepared ahead and never used goes as an idle one does; one lent
// to a page is never taken from it however long the page lasts.
TEST(EngineShelf, OnlyIdleEnginesAreLetGo)
{
    Platform::ManualScheduler scheduler;
    EngineShelf shelf(scheduler);

    shelf.stock(englishData, 1);
    EXPECT_EQ(shelf.idle(), 1);
    std::unique_ptr<EngineShelf::Engine> lent = shelf.take(englishData);
    ASSERT_TRUE(lent->engine);
    scheduler.advance(3 * EngineShelf::idleLimit);
    EXPECT_EQ(shelf.lent(), 1);
    EXPECT_TRUE(lent->engine);
    shelf.put(std::move(lent));
    scheduler.advance(EngineShelf::idleLimit);
    EXPECT_EQ(shelf.idle(), 0);
    EXPECT_EQ(shelf.started(), 1);

    // Stocked again after that: the count starts from none.
    shelf.stock(englishData, 1);
    EXPECT_EQ(shelf.idle(), 1);
    EXPECT_EQ(shelf.started(), 2);
}

// On a computer with one processor the shared pool has one thread. A page
// being read there when the pointer rests on the tile again, and the engine
// prepared then, must not wait for each other: the page, coming to take an
// engine, waits for the one being started, so that one is started elsewhere.
TEST(EngineShelf, APageOnTheSharedPoolOfOneProcessorTakesTheEnginePreparedMeanwhile)
{
    // A hang is bounded by the entry's own time limit, not by this wait.
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [] {
            if (!TestSupport::holdToOneCore() || QThread::idealThreadCount() != 1)
                return std::string("not held to one core");
            // The pool may have been made before the hold: as large as one processor makes it.
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
            Platform::ManualScheduler scheduler;
            EngineShelf shelf(scheduler);
            std::promise<void> reading;
            std::promise<void> prepared;
            std::promise<std::string> taken;
            QThreadPool::globalInstance()->start([&] {
                reading.set_value();
                prepared.get_future().wait();
                std::unique_ptr<EngineShelf::Engine> engine = shelf.take(englishData);
                shelf.put(std::move(engine));
                taken.set_value(std::to_string(shelf.started()) + " started");
            });
            reading.get_future().wait();
            shelf.prepare(englishData);
            prepared.set_value();
            return taken.get_future().get();
        },
        {}, std::chrono::seconds(600));
    ASSERT_TRUE(outcome.exited) << "the page never got an engine";
    // The page took the engine prepared for it rather than starting its own.
    EXPECT_EQ(outcome.answer, "1 started");
}

} // namespace
