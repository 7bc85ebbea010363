#include "Platform/Files/ByteCount.h"

#include <gtest/gtest.h>

using Platform::ByteCount;

namespace {

struct Edge {
    qint64 bytes;
    const char* asFileSize;
};

// The counts where a shown number reaches 1000 and must move to the next
// unit, and their neighbours: a file's size is never written "1000 KB" or
// "1000 MB".
const Edge kEdges[] = {
    {0, "0 bytes"},
    {200, "200 bytes"},
    {999, "999 bytes"},
    {1'000, "1 KB"},
    {345'600, "346 KB"},
    {999'000, "999 KB"},
    {999'499, "999 KB"},
    {999'500, "1 MB"},
    {999'999, "1 MB"},
    {1'000'000, "1 MB"},
    {1'234'000, "1.2 MB"},
    {9'999'000, "10 MB"},
    {12'340'000, "12.3 MB"},
    {99'999'000, "100 MB"},
    {123'400'000, "123.4 MB"},
    {999'900'000, "999.9 MB"},
    {999'949'999, "999.9 MB"},
    {999'950'000, "1 GB"},
    {1'000'000'000, "1 GB"},
    {1'230'000'000, "1.23 GB"},
    {999'999'999'999, "1 TB"},
    {5'000'000'000'000, "5 TB"},
};

TEST(ByteCount, ASizeMovesToTheNextUnitWhereTheShownNumberReaches1000)
{
    for (const Edge& edge : kEdges) {
        SCOPED_TRACE(edge.bytes);
        EXPECT_EQ(ByteCount::format(edge.bytes), QString::fromLatin1(edge.asFileSize));
    }
}

TEST(ByteCount, OneByteAndNegativeCounts)
{
    EXPECT_EQ(ByteCount::format(1), QStringLiteral("1 byte"));
    EXPECT_EQ(ByteCount::format(-1'500'000), QStringLiteral("-1.5 MB"));
    EXPECT_EQ(ByteCount::format(std::numeric_limits<qint64>::max()), QStringLiteral("9.22 EB"));
}

} // namespace
