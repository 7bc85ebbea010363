#include "CatchApp/Registry/Rack.h"
#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Views/ItemView.h"
#include "ToolKit/Host/ToolHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using CatchApp::Rack;

// Two files dropped on "Keep it on the shelf" bring up the shelf listing both.
TEST(ShelfFromTheNotch, TheRegistryShowsTheShelfListingTheFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> files;
    for (const char* name : {"first.txt", "second.txt"}) {
        QFile file(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
        files.append(QUrl::fromLocalFile(file.fileName()));
    }
    const std::optional<ToolKit::ToolType> type = Rack::toolType(QStringLiteral("holdra"));
    ASSERT_TRUE(type.has_value());
    const QList<ToolKit::FileJob> jobs = type->fileJobs(files);
    const auto keep = std::find_if(jobs.begin(), jobs.end(), [](const ToolKit::FileJob& job) {
        return job.title == QStringLiteral("Keep it on the shelf");
    });
    ASSERT_NE(keep, jobs.end());

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("holdra"), *keep, 0), files);
    auto* tool = qobject_cast<Holdra::HoldraTool*>(rack.live(QStringLiteral("holdra")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->controller(), nullptr);
    QCoreApplication::processEvents();

    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && ToolKit::ToolHost::owner(window) == QStringLiteral("holdra"))
            shown = window;
    ASSERT_NE(shown, nullptr);
    QStringList names;
    for (const Holdra::ItemView* row : shown->findChildren<Holdra::ItemView*>())
        names << row->item().name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"first.txt", "second.txt"}));
    tool->controller()->store().clear();
    rack.stopAll();
}
