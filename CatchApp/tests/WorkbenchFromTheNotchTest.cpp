#include "FromTheNotch.h"

#include "CatchApp/Registry/Rack.h"
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/SelfTest/SampleDocuments.h"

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

    const auto signOrSplit = FromTheNotch::job(QStringLiteral("leafrin"), files, QStringLiteral("Sign or split"));
    ASSERT_TRUE(signOrSplit.has_value());

    Rack rack{[] {}, [] {}};
    rack.open(Catch::CatchJob(QStringLiteral("leafrin"), *signOrSplit, 0), files);
    auto* tool = qobject_cast<Leafrin::LeafrinTool*>(rack.live(QStringLiteral("leafrin")));
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->model(), nullptr);

    QWidget* shown = FromTheNotch::shownWindow(QStringLiteral("leafrin"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("PDF Tools"));
    // With the merge tool chosen (a fresh start) the PDF joins the merge
    // list; with any other tool it opens.
    const Leafrin::AppModel* model = tool->model();
    const bool inMerge = model->mergeItems().size() == 1 && model->mergeItems().first().url == files.first();
    const bool opened = model->file() && model->file()->url == files.first();
    EXPECT_TRUE(inMerge || opened);
    rack.stopAll();
    EXPECT_EQ(FromTheNotch::shownWindow(QStringLiteral("leafrin")), nullptr);
}
