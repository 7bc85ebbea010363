#include "CatchApp/Registry/Rack.h"
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "ToolKit/Host/ToolHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using CatchApp::Rack;

// A PDF dropped on "Sign or split" opens the PDF workbench's window with it.
TEST(WorkbenchFromTheNotch, TheRegistryOpensTheWindowWithThePdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("Contract.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Leafrin::SampleDocuments::textPdf({{"Sign here"}, {"and here"}}));
    file.close();
    const QList<QUrl> files{QUrl::fromLocalFile(file.fileName())};

    const std::optional<ToolKit::ToolType> type = Rack::toolType(QStringLiteral("leafrin"));
    ASSERT_TRUE(type.has_value());
    std::optional<ToolKit::FileJob> signOrSplit;
    for (const ToolKit::FileJob& job : type->fileJobs(files))
        if (job.title == QStringLiteral("Sign or split"))
            signOrSplit = job;
    ASSERT_TRUE(signOrSplit.has_value());

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("leafrin"), *signOrSplit, 0), files);
    auto* tool = qobject_cast<Leafrin::LeafrinTool*>(rack.live(QStringLiteral("leafrin")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->model(), nullptr);

    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && ToolKit::ToolHost::owner(window) == QStringLiteral("leafrin"))
            shown = window;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("PDF Tools"));
    // With the merge tool chosen (a fresh start) the PDF joins the merge
    // list; with any other tool it opens.
    const Leafrin::AppModel* model = tool->model();
    const bool inMerge = model->mergeItems().size() == 1 && model->mergeItems().first().url == files.first();
    const bool opened = model->file() && model->file()->url == files.first();
    EXPECT_TRUE(inMerge || opened);
    rack.stopAll();
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && ToolKit::ToolHost::owner(window) == QStringLiteral("leafrin"));
}
