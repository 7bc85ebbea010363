// The text module runs Tesseract's OpenMP regions itself, on the calling
// thread: every region's body once, and every section of a sections region
// once and in order, a region inside a section with sections of its own.

#include "Platform/App/LoadableModule.h"
#include "Platform/Text/TextEngine.h"

#include <QList>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Parallel = void (*)(void (*)(void*), void*, unsigned, unsigned);
using ParallelSections = void (*)(void (*)(void*), void*, unsigned, unsigned, unsigned);
using SectionsNext = unsigned (*)();
using SectionsEnd = void (*)();

template <typename Function>
Function entry(const char* symbol)
{
    QString problem;
    auto* const address = Platform::LoadableModule::function(QString::fromLatin1(Platform::TextEngine::module), symbol,
                                                             &problem);
    EXPECT_NE(address, nullptr) << problem.toStdString();
    return reinterpret_cast<Function>(address);
}

// What a sections region's body does as GCC makes it: take sections until
// none is left, then end without waiting.
struct SectionsRun {
    SectionsNext next = entry<SectionsNext>("GOMP_sections_next");
    SectionsEnd end = entry<SectionsEnd>("GOMP_sections_end_nowait");
    ParallelSections region = entry<ParallelSections>("GOMP_parallel_sections");
    QList<QString> taken;
    // The section of the outer region in which an inner one is opened.
    unsigned nestIn = 0;
    bool inner = false;

    static void body(void* data)
    {
        auto* const run = static_cast<SectionsRun*>(data);
        const QString level = run->inner ? QStringLiteral("inner ") : QStringLiteral("outer ");
        for (unsigned section = run->next(); section != 0; section = run->next()) {
            run->taken.append(level + QString::number(section));
            if (!run->inner && section == run->nestIn) {
                run->inner = true;
                run->region(&SectionsRun::body, run, 4, 2, 0);
                run->inner = false;
            }
        }
        run->end();
    }
};

} // namespace

TEST(SerialRegionsTest, aRegionsBodyRunsOnceOnTheCallingThread)
{
    const Parallel parallel = entry<Parallel>("GOMP_parallel");
    ASSERT_NE(parallel, nullptr);
    struct Seen {
        int runs = 0;
        QThread* thread = nullptr;
    } seen;
    parallel(
        [](void* data) {
            auto* const s = static_cast<Seen*>(data);
            ++s->runs;
            s->thread = QThread::currentThread();
        },
        &seen, 4, 0);
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.thread, QThread::currentThread());
}

TEST(SerialRegionsTest, everySectionRunsOnceInOrderAndANestedRegionHasItsOwn)
{
    SectionsRun run;
    ASSERT_TRUE(run.next && run.end && run.region);
    run.region(&SectionsRun::body, &run, 4, 3, 0);
    EXPECT_EQ(run.taken, QList<QString>({QStringLiteral("outer 1"), QStringLiteral("outer 2"), QStringLiteral("outer 3")}));

    run.taken.clear();
    run.nestIn = 2;
    run.region(&SectionsRun::body, &run, 4, 3, 0);
    EXPECT_EQ(run.taken, QList<QString>({QStringLiteral("outer 1"), QStringLiteral("outer 2"), QStringLiteral("inner 1"),
                                         QStringLiteral("inner 2"), QStringLiteral("outer 3")}));
    // After the last region no section is left to take.
    EXPECT_EQ(run.next(), 0u);
}
