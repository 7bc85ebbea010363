#include "DesignTest.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Layout/ColumnHeading.h"
#include "ToolKit/Design/Layout/Elision.h"
#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Layout/LayoutWatch.h"

#include <QImage>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ToolKit {
namespace {

using Testing::DesignTest;

class LayoutWalk : public DesignTest {
protected:
    // The problems found for widgets whose description contains `who`.
    static QStringList problemsOf(QWidget& root, const QString& who)
    {
        QStringList problems;
        for (const LayoutFinding& finding : LayoutWalker::walk(root)) {
            if (finding.widget.contains(who))
                problems << finding.problem;
        }
        return problems;
    }
    static void place(QWidget& root, const QSize& size)
    {
        root.resize(size);
        if (root.layout())
            root.layout()->activate();
    }
};

const QString longWords = QStringLiteral(
    "Files dropped here are converted one after the other and written beside the originals, "
    "under new names, so nothing is overwritten.");

TEST_F(LayoutWalk, AWrappedLabelGivenOneLineIsFoundAndOneGivenItsLinesIsNot)
{
    QWidget root;
    auto* label = new FrostLabel(longWords, FrostText::detail, Frost::Token::secondary, &root);
    label->setMaximumLines(0);
    label->setGeometry(0, 0, 200, label->heightForWidth(200) / 3);
    root.resize(220, 200);
    const QStringList squeezed = problemsOf(root, QStringLiteral("FrostLabel"));
    ASSERT_EQ(squeezed.size(), 1) << squeezed.join(u'\n').toStdString();
    EXPECT_TRUE(squeezed.first().startsWith(QStringLiteral("wrapped text shorter than its lines")));

    label->setGeometry(0, 0, 200, label->heightForWidth(200));
    EXPECT_TRUE(problemsOf(root, QStringLiteral("FrostLabel")).isEmpty());
}

TEST_F(LayoutWalk, AOneLineTextCutIsFoundUnlessItElidesByDesign)
{
    QWidget root;
    auto* label = new FrostLabel(longWords, FrostText::body, Frost::Token::text, &root);
    label->setGeometry(0, 0, 120, label->sizeHint().height());
    root.resize(200, 100);
    const QStringList cut = problemsOf(root, QStringLiteral("FrostLabel"));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().startsWith(QStringLiteral("text cut")));

    Elision::allow(label);
    EXPECT_TRUE(problemsOf(root, QStringLiteral("FrostLabel")).isEmpty());

    // A middle ellipsis is chosen, so it says so too.
    Elision::allow(label, false);
    ASSERT_EQ(problemsOf(root, QStringLiteral("FrostLabel")).size(), 1);
    label->setElideMode(Qt::ElideMiddle);
    EXPECT_TRUE(problemsOf(root, QStringLiteral("FrostLabel")).isEmpty());
}

TEST_F(LayoutWalk, AButtonNarrowerThanItsWordsIsFound)
{
    QWidget root;
    auto* button = new FrostButton(QStringLiteral("Convert all the files"), FrostButtonStyle::frost(), QString(), &root);
    const QSize natural = button->sizeHint();
    button->setGeometry(0, 0, natural.width() - 20, natural.height());
    root.resize(400, 100);
    const QStringList found = problemsOf(root, QStringLiteral("Convert all the files"));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("text cut")));

    button->setGeometry(0, 0, natural.width(), natural.height());
    EXPECT_TRUE(problemsOf(root, QStringLiteral("Convert all the files")).isEmpty());
}

TEST_F(LayoutWalk, ClippedChildrenOverlapsAndEmptyWidgetsAreFound)
{
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* first = new QWidget;
    first->setObjectName(QStringLiteral("first"));
    auto* second = new QWidget;
    second->setObjectName(QStringLiteral("second"));
    column->addWidget(first);
    column->addWidget(second);
    place(root, QSize(200, 200));
    EXPECT_TRUE(LayoutWalker::walk(root).isEmpty());

    // Moved by hand onto its sibling and half out of the window.
    second->setGeometry(first->geometry().translated(150, 0));
    const QStringList moved = problemsOf(root, QStringLiteral("#second"));
    ASSERT_EQ(moved.size(), 2) << moved.join(u'\n').toStdString();
    EXPECT_TRUE(moved.at(0).contains(QStringLiteral("reaches outside its parent")));
    EXPECT_TRUE(moved.at(1).contains(QStringLiteral("overlaps its sibling QWidget#first")));

    second->setGeometry(0, 0, 0, 40);
    EXPECT_EQ(problemsOf(root, QStringLiteral("#second")), QStringList{QStringLiteral("has no room: 0×40")});

    // A hidden widget is not looked at.
    second->hide();
    EXPECT_TRUE(problemsOf(root, QStringLiteral("#second")).isEmpty());
}

TEST_F(LayoutWalk, AScrollBarWithoutTheDesignsLookIsFound)
{
    QWidget root;
    auto* bar = new QScrollBar(Qt::Vertical, &root);
    bar->setGeometry(0, 0, bar->sizeHint().width(), 100);
    root.resize(100, 100);
    const QStringList found = problemsOf(root, QStringLiteral("QScrollBar"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first(), QStringLiteral("a scroll bar without the design's look"));
}

// A header that puts its captions where it is told.
class Heading : public QWidget, public ColumnHeading {
public:
    QList<qreal> captions;
    QList<qreal> columns;
    QList<qreal> captionEdges() const override { return captions; }
    QList<qreal> rowColumnEdges() const override { return columns; }
};

TEST_F(LayoutWalk, CaptionsOutOfLineWithTheirColumnsAreFound)
{
    QWidget root;
    auto* heading = new Heading;
    heading->setObjectName(QStringLiteral("heading"));
    heading->setParent(&root);
    heading->setGeometry(0, 0, 300, 20);
    root.resize(300, 100);
    heading->captions = {20, 46, 160};
    heading->columns = {20, 46, 160};
    EXPECT_TRUE(problemsOf(root, QStringLiteral("#heading")).isEmpty());
    heading->columns = {20, 52, 160};
    EXPECT_EQ(problemsOf(root, QStringLiteral("#heading")),
              QStringList{QStringLiteral("caption 2 starts at 46, its column at 52")});
    heading->columns = {20, 160};
    EXPECT_EQ(problemsOf(root, QStringLiteral("#heading")), QStringList{QStringLiteral("3 captions over 2 columns")});
}

TEST_F(LayoutWalk, TheWatchWalksEveryWindowDrawnAndNamesItsState)
{
    LayoutWatch watch(QStringLiteral("sample"));
    QWidget window;
    LayoutWatch::setPictureName(&window, QStringLiteral("sample-default"));
    auto* label = new FrostLabel(longWords, FrostText::body, Frost::Token::text, &window);
    label->setGeometry(0, 0, 100, 20);
    window.resize(120, 40);
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&picture);
    EXPECT_EQ(watch.walked(), 1);
    ASSERT_EQ(watch.findings().size(), 1);
    EXPECT_TRUE(watch.findings().first().startsWith(
        QStringLiteral("sample | sample-default (dark) | FrostLabel \"Files dropped here")))
        << watch.findings().first().toStdString();
}

} // namespace
} // namespace ToolKit
