#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Rows/EmbeddableHeader.h"
#include "ToolKit/Design/Rows/FrostHeader.h"
#include "ToolKit/Design/Surfaces/FrostIcon.h"
#include "ToolKit/Design/tests/DesignTest.h"

using namespace ToolKit;
using ToolKit::Testing::DesignTest;

using EmbeddableHeaderTest = DesignTest;

TEST_F(EmbeddableHeaderTest, InTheWindowItIsTheFullHeaderAndInAPaneOnlyTheSubtitleLine)
{
    EmbeddableHeader window(false, QStringLiteral("photo.stack"), QStringLiteral("Image Converter"),
                            QStringLiteral("JPEG 80%"));
    ASSERT_NE(window.fullHeader(), nullptr);
    EXPECT_EQ(window.fullHeader()->titleLabel()->text(), QStringLiteral("Image Converter"));
    EXPECT_EQ(window.subtitleLabel()->text(), QStringLiteral("JPEG 80%"));

    auto* trailing = new QWidget;
    trailing->setFixedSize(30, 30);
    EmbeddableHeader pane(true, QStringLiteral("photo.stack"), QStringLiteral("Image Converter"),
                          QStringLiteral("JPEG 80%"), trailing);
    EXPECT_EQ(pane.fullHeader(), nullptr);
    EXPECT_EQ(pane.subtitleLabel()->text(), QStringLiteral("JPEG 80%"));
    EXPECT_EQ(pane.findChildren<FrostIcon*>().size(), 0);
    for (FrostLabel* label : pane.findChildren<FrostLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Image Converter"));
    EXPECT_EQ(trailing->parentWidget()->parentWidget(), &pane);
    grab(pane, QSize(300, 40));
    EXPECT_GE(pane.minimumSizeHint().height(), EmbeddableHeader::compactHeight);
}

TEST_F(EmbeddableHeaderTest, ALongSubtitleStaysOnOneLineAndTheTrailingViewKeepsItsPlace)
{
    auto* trailing = new QWidget;
    trailing->setFixedSize(30, 30);
    EmbeddableHeader pane(true, QString(), QString(), QString(), trailing);
    pane.setSubtitle(QStringLiteral("JPEG 80% · 4:5 · 1080 × 1350 · a subtitle far longer than the line it has"));
    grab(pane, QSize(220, 40));
    EXPECT_EQ(pane.subtitleLabel()->linesAt(pane.subtitleLabel()->width()).size(), 1);
    EXPECT_LT(pane.subtitleLabel()->fittedFont().pixelSize(), pane.subtitleLabel()->font().pixelSize());
    EXPECT_EQ(trailing->geometry().right(), trailing->parentWidget()->width() - 1);
    EXPECT_EQ(trailing->width(), 30);
}

TEST_F(EmbeddableHeaderTest, TheFullHeaderFollowsANewSubtitle)
{
    EmbeddableHeader window(false, QStringLiteral("photo.stack"), QStringLiteral("Image Converter"), QString());
    EXPECT_EQ(window.subtitleLabel(), nullptr);
    window.setSubtitle(QStringLiteral("PNG"));
    ASSERT_NE(window.subtitleLabel(), nullptr);
    EXPECT_EQ(window.subtitleLabel()->text(), QStringLiteral("PNG"));
    window.setSubtitle(QStringLiteral("PNG under 200 kB"));
    EXPECT_EQ(window.subtitleLabel()->text(), QStringLiteral("PNG under 200 kB"));
}
