#include "Inkwen/Window/EmbeddedViews.h"

#include <gtest/gtest.h>

using namespace Inkwen;

// Hosts make and drop embedded editors as their panes come and go: the list
// keeps the living ones and forgets the gone ones at the next add.
TEST(EmbeddedViews, ViewsThatHaveGoneAreDroppedAtTheNextAdd)
{
    EmbeddedViews views;
    QWidget host;
    views.add(new QWidget(&host));
    for (int pane = 0; pane < 100; ++pane) {
        QWidget gone;
        views.add(&gone);
    }
    EXPECT_EQ(views.size(), 2) << "the living view and the one gone since the last add";

    QWidget otherHost;
    views.add(new QWidget(&otherHost));
    EXPECT_EQ(views.size(), 2);
    EXPECT_TRUE(views.contains(&host));
    EXPECT_TRUE(views.contains(&otherHost));
    QWidget stranger;
    EXPECT_FALSE(views.contains(&stranger));
    EXPECT_FALSE(views.contains(nullptr));
}
