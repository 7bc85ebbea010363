// Runs under an X server (scripts/x11-run) with openbox: a picture dragged
// out of a web page, from another program that offers the picture's bytes
// (image/png), its address (text/uri-list) and direct save, as browsers do.
// It is dropped on each window of ours that takes pictures (the text
// grabber's, the annotation editor's, the framer's), opened as the registry
// opens them, while the catcher watches the desktop's drags as it does in the
// running program. Each window reads the dropped picture, and the source
// hears that the drop was taken. The pointer moves through XTEST; each step
// waits for the state the next one needs, never for a time.
#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Engine/CatchJob.h"
#include "CatchApp/Registry/Rack.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Window/Controller.h"
#include "Kadrel/KadrelTool.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/Window/AppDelegate.h"
#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/LexmondTool.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/SentencePicture.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::waitFor;

const QString kSentence = QStringLiteral("Pack the blue jar with five dozen liquor jugs");
constexpr QSize kPictureSize{760, 140};

// A window that takes pictures: the tool it belongs to, how to find it once
// the tool is open, and whether the tool has read the dropped picture.
struct PictureWindow {
    const char* name;
    const char* tool;
    std::function<QWidget*(ToolKit::Tool&)> window;
    std::function<bool(ToolKit::Tool&)> readThePicture;
};

std::ostream& operator<<(std::ostream& out, const PictureWindow& window) { return out << window.name; }

const PictureWindow kWindows[] = {
    {"TheTextGrabber", "lexmond",
     [](ToolKit::Tool& tool) -> QWidget* {
         auto* controller = static_cast<Lexmond::LexmondTool&>(tool).controller();
         return controller ? controller->window() : nullptr;
     },
     // The words in the picture are read and copied.
     [](ToolKit::Tool&) { return Platform::Clipboard::system().text() == kSentence; }},
    {"TheAnnotationEditor", "inkwen",
     [](ToolKit::Tool& tool) -> QWidget* {
         auto* controller = static_cast<Inkwen::InkwenTool&>(tool).controller();
         return controller ? controller->window() : nullptr;
     },
     [](ToolKit::Tool& tool) {
         Inkwen::Editor* editor = static_cast<Inkwen::InkwenTool&>(tool).editor();
         return editor && editor->document() && editor->document()->sheet().picture.pixelSize() == kPictureSize;
     }},
    {"TheFramer", "kadrel",
     [](ToolKit::Tool& tool) -> QWidget* {
         auto* controller = static_cast<Kadrel::KadrelTool&>(tool).controller();
         return controller ? controller->window() : nullptr;
     },
     [](ToolKit::Tool& tool) {
         auto* controller = static_cast<Kadrel::KadrelTool&>(tool).controller();
         const Kadrel::AppModel* model = controller ? controller->model() : nullptr;
         return model && model->shot() && model->shot()->image.size() == kPictureSize;
     }},
};

class WebPictureDropLive : public ::testing::TestWithParam<PictureWindow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        ASSERT_TRUE(folder.isValid());
        picture = folder.filePath(QStringLiteral("sentence.png"));
        ASSERT_TRUE(TestSupport::sentencePicture(kSentence).save(picture));
        // The catcher watches the desktop's drags, as in the running program.
        rack = std::make_shared<CatchApp::Rack>([] {}, [] {});
        catcher = std::make_unique<Catch::NotchCatcher>(rack, std::make_shared<ToolKit::MemoryDefaults>(),
                                                        QStringLiteral("catch.enabled"),
                                                        Catch::CatcherServices::system());
        catcher->start();
        ASSERT_TRUE(catcher->isStarted()) << catcher->unavailableReason().toStdString();
    }

    void TearDown() override
    {
        source.stop();
        if (rack)
            rack->stopAll();
        catcher.reset();
        windowManager.stop();
    }

    QTemporaryDir folder;
    QString picture;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    std::shared_ptr<CatchApp::Rack> rack;
    std::unique_ptr<Catch::NotchCatcher> catcher;
};

} // namespace

TEST_P(WebPictureDropLive, APictureFromAWebPageThatAlsoOffersDirectSaveIsReadAsThePicture)
{
    const PictureWindow& each = GetParam();
    // Opened as its menu item opens it: no files, its window shown.
    ToolKit::FileJob job;
    job.id = QStringLiteral("open");
    job.opens = true;
    rack->open(Catch::CatchJob(QString::fromLatin1(each.tool), job, 0), {});
    ToolKit::Tool* tool = rack->live(QString::fromLatin1(each.tool));
    ASSERT_NE(tool, nullptr);
    tool->open();
    QWidget* window = each.window(*tool);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(TestSupport::waitForExposed(window));
    ASSERT_TRUE(TestSupport::waitForXEvents());
    ASSERT_TRUE(Platform::Clipboard::system().setText(QString()));

    ASSERT_TRUE(source.startDirectSaveSource("Sentence.png", QStringLiteral("S"), picture, {QStringLiteral("web")}));
    const QPoint target = window->frameGeometry().center();
    pointer.moveTo({200, 200});
    pointer.press();
    ASSERT_TRUE(pointer.glide({200, 200}, target, 24, [&] { return source.waitUntilAnswered(); }))
        << "the source never handled a step of the drag";
    ASSERT_TRUE(waitFor([&] { return source.dropTaken(); })) << "the window never said it takes the picture";
    pointer.release();

    ASSERT_TRUE(waitFor([&] { return source.output().contains("finished"); }))
        << "the source never heard the drop was over: " << source.output().toStdString();
    EXPECT_TRUE(source.output().contains("finished 1")) << "the drop was refused: " << source.output().toStdString();
    EXPECT_FALSE(source.output().contains("asked")) << "a window that takes pictures asked for the promised file";
    EXPECT_TRUE(waitFor([&] { return each.readThePicture(*tool); }, 60000))
        << "the window never read the picture";
}

INSTANTIATE_TEST_SUITE_P(EachWindowThatTakesPictures, WebPictureDropLive, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });
