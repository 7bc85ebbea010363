#include "FromTheNotch.h"

#include "CatchApp/Registry/Rack.h"
#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Views/ItemView.h"
#include "Platform/App/Sanitizers.h"

#include <QTest>
#include <gtest/gtest.h>

using CatchApp::Rack;

// Two files dropped on "Keep it on the shelf" bring up the shelf listing both.
TEST(ShelfFromTheNotch, TheRegistryShowsTheShelfListingTheFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QUrl> files = FromTheNotch::writeFiles(dir, {"first.txt", "second.txt"});
    ASSERT_EQ(files.size(), 2);
    const auto keep = FromTheNotch::job(QStringLiteral("holdra"), files, QStringLiteral("Keep it on the shelf"));
    ASSERT_TRUE(keep.has_value());

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("holdra"), *keep, 0), files);
    auto* tool = qobject_cast<Holdra::HoldraTool*>(rack.live(QStringLiteral("holdra")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->controller(), nullptr);

    // The shelf's rows are made on later turns of the event loop, after
    // the files' facts are read: however many a busy machine takes.
    QWidget* shown = nullptr;
    QStringList names;
    const auto listed = [&] {
        shown = FromTheNotch::shownWindow(QStringLiteral("holdra"));
        names.clear();
        if (shown)
            for (const Holdra::ItemView* row : shown->findChildren<Holdra::ItemView*>())
                names << row->item().name;
        names.sort();
        return names.size() >= 2;
    };
    const bool two = QTest::qWaitFor(listed, 30'000 * Platform::Sanitizers::slowdown);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(two) << "the shelf listed " << names.join(", ").toStdString();
    EXPECT_EQ(names, (QStringList{"first.txt", "second.txt"}));
    tool->controller()->store().clear();
    rack.stopAll();
}
