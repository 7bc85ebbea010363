#include "Lexmond/History/GrabOutcome.h"

#include "QtPrinting.h"

#include <QSet>
#include <gtest/gtest.h>

using Lexmond::DetectedCode;
using Lexmond::GrabOutcome;

namespace {

const DetectedCode first{QStringLiteral("QR code"), QStringLiteral("https://a.example")};
const DetectedCode second{QStringLiteral("Barcode (EAN-13)"), QStringLiteral("4006381333931")};

TEST(GrabOutcomeTest, textIsCopiedAndTheFirstCodeOffered)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const GrabOutcome outcome(QStringLiteral("three\nlines\nhere"), 3, {first, second});
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(outcome.copied, std::optional<QString>(QStringLiteral("three\nlines\nhere")));
    EXPECT_EQ(outcome.note, QStringLiteral("Copied 3 lines"));
    EXPECT_EQ(outcome.symbol, QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(outcome.offer, std::optional<DetectedCode>(first));
    // The last code first, then the first, then the text.
    ASSERT_EQ(outcome.history.size(), 3);
    EXPECT_EQ(outcome.history[0].text, second.payload);
    EXPECT_EQ(outcome.history[0].codeKind, std::optional<QString>(second.kind));
    EXPECT_EQ(outcome.history[1].text, first.payload);
    EXPECT_EQ(outcome.history[1].codeKind, std::optional<QString>(first.kind));
    EXPECT_EQ(outcome.history[2].text, QStringLiteral("three\nlines\nhere"));
    EXPECT_EQ(outcome.history[2].codeKind, std::nullopt);
    QSet<QUuid> ids;
    for (const Lexmond::Grab& grab : outcome.history) {
        ids.insert(grab.id);
        EXPECT_FALSE(grab.id.isNull());
        EXPECT_GE(grab.date, before);
        EXPECT_LE(grab.date, after);
    }
    EXPECT_EQ(ids.size(), 3);
}

TEST(GrabOutcomeTest, oneLineIsSingular)
{
    const GrabOutcome outcome(QStringLiteral("just one"), 1, {});
    EXPECT_EQ(outcome.note, QStringLiteral("Copied 1 line"));
    EXPECT_EQ(outcome.offer, std::nullopt);
    ASSERT_EQ(outcome.history.size(), 1);
    EXPECT_EQ(outcome.history[0].text, QStringLiteral("just one"));
}

TEST(GrabOutcomeTest, codesAloneCopyTheFirstCode)
{
    const GrabOutcome outcome(QString(), 0, {first, second});
    EXPECT_EQ(outcome.copied, std::optional<QString>(first.payload));
    EXPECT_EQ(outcome.note, QStringLiteral("Copied QR code"));
    EXPECT_EQ(outcome.symbol, QStringLiteral("qrcode"));
    EXPECT_EQ(outcome.offer, std::nullopt);
    ASSERT_EQ(outcome.history.size(), 2);
    EXPECT_EQ(outcome.history[0].text, second.payload);
    EXPECT_EQ(outcome.history[1].text, first.payload);
}

TEST(GrabOutcomeTest, nothingFoundCopiesNothing)
{
    const GrabOutcome outcome(QString(), 0, {});
    EXPECT_EQ(outcome.copied, std::nullopt);
    EXPECT_EQ(outcome.note, QStringLiteral("No text found"));
    EXPECT_EQ(outcome.symbol, QStringLiteral("text.magnifyingglass"));
    EXPECT_EQ(outcome.offer, std::nullopt);
    EXPECT_TRUE(outcome.history.isEmpty());
    GrabOutcome expected;
    expected.note = QStringLiteral("No text found");
    expected.symbol = QStringLiteral("text.magnifyingglass");
    EXPECT_TRUE(outcome == expected);
}

} // namespace
