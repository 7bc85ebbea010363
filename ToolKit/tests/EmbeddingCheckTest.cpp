#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

QWidget* contentWithLeastSize(QSize least)
{
    auto* content = new QWidget;
    content->setMinimumSize(least);
    return content;
}

// A fixed-size view: what a background tool's panel looks like to the check.
class Panel : public QWidget {
public:
    explicit Panel(QSize hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

struct CheckRun {
    bool result;
    QStringList lines;
};

CheckRun runCheck(const std::function<QWidget*()>& makeEmbedded, const std::function<QWidget*()>& preview, ToolKind kind)
{
    testing::internal::CaptureStdout();
    const bool result = checkEmbedding(makeEmbedded, preview, kind);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    return {result, out.split(u'\n', Qt::SkipEmptyParts)};
}

const auto none = []() -> QWidget* { return nullptr; };

} // namespace

TEST(EmbeddedPane, TakesTheOfferButNeverLessThanItsContentNeeds)
{
    EmbeddedPane pane(contentWithLeastSize(QSize(640, 480)));
    const struct {
        QSizeF offer;
        QSizeF answer;
    } cases[] = {
        {{950, 700}, {950, 700}},
        {{1700, 1100}, {1700, 1100}},
        {{10, 10}, {640, 480}},
        {{300, 900}, {640, 900}},
        {{950.5, 700.25}, {950.5, 700.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EmbeddingCheck::sizeText(c.offer).toStdString());
        EXPECT_EQ(pane.sizeThatFits(c.offer), c.answer);
    }
}

TEST(EmbeddingCheck, SizeTextCutsEachSideToAWholeNumber)
{
    EXPECT_EQ(EmbeddingCheck::sizeText(QSizeF(812.9, 600.2)), QStringLiteral("812 × 600"));
    EXPECT_EQ(EmbeddingCheck::sizeText(QSizeF(950, 700)), QStringLiteral("950 × 700"));
}

TEST(EmbeddingCheck, AWindowToolThatFillsItsPanePrintsFivePassingLines)
{
    const CheckRun run = runCheck(none, [] { return new EmbeddedPane(contentWithLeastSize(QSize(640, 460))); },
                             ToolKind::window);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.lines,
              QStringList({
                  QStringLiteral("PASS  app window: a tool that was never started has nothing to show there, and "
                                 "doesn't start"),
                  QStringLiteral("PASS  app window: the sample-data interface is made"),
                  QStringLiteral("PASS  app window: it fills the usual 950 × 700 pane"),
                  QStringLiteral("PASS  app window: it grows with a big window"),
                  QStringLiteral("PASS  app window: its least size fits the app window at its smallest (671 × 527)"),
              }));
}

TEST(EmbeddingCheck, FailuresPrintTheirLinesAndMakeTheResultFalse)
{
    // No preview: the run ends after its line, nothing is measured.
    CheckRun run = runCheck(none, none, ToolKind::window);
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_EQ(run.lines[1], QStringLiteral("FAIL  app window: the sample-data interface is made  [nil]"));

    // A never-started tool that shows something fails without a detail; the rest still runs.
    run = runCheck([] { return new QWidget; }, [] { return new EmbeddedPane(contentWithLeastSize(QSize(10, 10))); },
                   ToolKind::window);
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.lines.size(), 5);
    EXPECT_EQ(run.lines[0], QStringLiteral("FAIL  app window: a tool that was never started has nothing to show "
                                           "there, and doesn't start"));
    EXPECT_TRUE(run.lines[4].startsWith(QStringLiteral("PASS")));

    // A view that cannot be measured.
    run = runCheck(none, [] { return new QWidget; }, ToolKind::window);
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.lines.size(), 3);
    EXPECT_TRUE(run.lines[2].startsWith(QStringLiteral("FAIL  app window: ")));
    EXPECT_FALSE(run.lines[2].contains(u'['));

    // Content too big for the smallest application window.
    run = runCheck(none, [] { return new EmbeddedPane(contentWithLeastSize(QSize(800, 600))); }, ToolKind::window);
    EXPECT_FALSE(run.result);
    ASSERT_EQ(run.lines.size(), 5);
    EXPECT_EQ(run.lines[4],
              QStringLiteral("FAIL  app window: its least size fits the app window at its smallest (671 × 527)  "
                             "[800 × 600]"));
}

TEST(EmbeddingCheck, ABackgroundToolsPanelMustBeASensibleSize)
{
    const struct {
        QSize hint;
        bool passes;
    } cases[] = {
        {{360, 400}, true}, {{300, 180}, true}, {{440, 900}, true}, {{299, 400}, false}, {{360, 901}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EmbeddingCheck::sizeText(c.hint).toStdString());
        const CheckRun run = runCheck(none, [&] { return new Panel(c.hint); }, ToolKind::background);
        EXPECT_EQ(run.result, c.passes);
        ASSERT_EQ(run.lines.size(), 3);
        EXPECT_TRUE(run.lines[2].contains(QStringLiteral("app window: the panel is a sensible size for the middle of "
                                                         "the pane")));
    }
}
