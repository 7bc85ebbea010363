#include "Platform/Files/ByteCount.h"

#include <gtest/gtest.h>

using Platform::ByteCount;

namespace {

struct Edge {
    qint64 bytes;
    const char* asFileSize;    // ByteCount::format
    const char* inFigures;     // ByteCount::threeFigures
};

// The counts where a shown number reaches 1000 and must move to the next
// unit, and their neighbours: a count is never written "1000 KB" or
// "1000 MB", in either style.
const Edge kEdges[] = {
    {0, "0 bytes", "1 KB"},
    {200, "200 bytes", "1 KB"},
    {999, "999 bytes", "1 KB"},
    {1'000, "1 KB", "1 KB"},
    {345'600, "346 KB", "346 KB"},
    {999'000, "999 KB", "999 KB"},
    {999'499, "999 KB", "999 KB"},
    {999'500, "1 MB", "1.00 MB"},
    {999'999, "1 MB", "1.00 MB"},
    {1'000'000, "1 MB", "1.00 MB"},
    {1'234'000, "1.2 MB", "1.23 MB"},
    {9'999'000, "10 MB", "10.0 MB"},
    {12'340'000, "12.3 MB", "12.3 MB"},
    {99'999'000, "100 MB", "100 MB"},
    {123'400'000, "123.4 MB", "123 MB"},
    {999'900'000, "999.9 MB", "1.00 GB"},
    {999'949'999, "999.9 MB", "1.00 GB"},
    {999'950'000, "1 GB", "1.00 GB"},
    {1'000'000'000, "1 GB", "1.00 GB"},
    {1'230'000'000, "1.23 GB", "1.23 GB"},
    {999'999'999'999, "1 TB", "1.00 TB"},
    {5'000'000'000'000, "5 TB", "5.00 TB"},
};

TEST(ByteCount, EveryStyleMovesToTheNextUnitWhereTheShownNumberReaches1000)
{
    for (const Edge& edge : kEdges) {
        SCOPED_TRACE(edge.bytes);
        EXPECT_EQ(ByteCount::format(edge.bytes), QString::fromLatin1(edge.asFileSize));
        EXPECT_EQ(ByteCount::threeFigures(edge.bytes), QString::fromLatin1(edge.inFigures));
    }
}

TEST(ByteCount, OneByteAndNegativeCounts)
{
    EXPECT_EQ(ByteCount::format(1), QStringLiteral("1 byte"));
    EXPECT_EQ(ByteCount::format(-1'500'000), QStringLiteral("-1.5 MB"));
    EXPECT_EQ(ByteCount::threeFigures(-1'500'000), QStringLiteral("1 KB"));
    EXPECT_EQ(ByteCount::format(std::numeric_limits<qint64>::max()), QStringLiteral("9.22 EB"));
    EXPECT_EQ(ByteCount::threeFigures(std::numeric_limits<qint64>::max()), QStringLiteral("9.22 EB"));
}

} // namespace
