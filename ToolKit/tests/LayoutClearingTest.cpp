#include "ToolKit/Layout/LayoutClearing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ToolKit;

TEST(LayoutClearingTest, EveryItemGoesAndTheWidgetsAreFreedLater)
{
    QWidget view;
    auto* column = new QVBoxLayout(&view);
    QPointer<QLabel> top = new QLabel(QStringLiteral("top"), &view);
    column->addWidget(top);
    auto* row = new QHBoxLayout;
    QPointer<QLabel> inner = new QLabel(QStringLiteral("inner"), &view);
    row->addWidget(inner);
    row->addStretch();
    column->addLayout(row);
    column->addSpacing(12);
    view.show();
    ASSERT_TRUE(top->isVisible() && inner->isVisible());

    LayoutClearing::clear(column);
    EXPECT_EQ(column->count(), 0);
    // Still there until the event loop comes round, but no longer seen nor the view's.
    ASSERT_TRUE(top && inner);
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(inner->isVisible());
    EXPECT_EQ(top->parentWidget(), nullptr);
    EXPECT_EQ(inner->parentWidget(), nullptr);
    EXPECT_TRUE(view.findChildren<QLabel*>().isEmpty());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(inner.isNull());

    // The emptied layout takes new items as before.
    column->addWidget(new QLabel(QStringLiteral("again"), &view));
    EXPECT_EQ(column->count(), 1);
}

TEST(LayoutClearingTest, NoLayoutAndAnEmptyOneAreHarmless)
{
    LayoutClearing::clear(nullptr);
    QWidget view;
    auto* column = new QVBoxLayout(&view);
    LayoutClearing::clear(column);
    EXPECT_EQ(column->count(), 0);
}
