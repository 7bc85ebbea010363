#include "Inkwen/InkwenTool.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Embedding/EmbeddedPreview.h"
#include "Inkwen/Pictures/Snapshots.h"
#include "Inkwen/SelfTest/SelfTestRun.h"
#include "Inkwen/Settings/SuiteStore.h"
#include "Inkwen/Window/Controller.h"
#include "Platform/Capture/ScreenCapture.h"
#include "Platform/Clipboard/Clipboard.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"
#include "ToolKit/HotKeys/HotKeys.h"

#include <QBuffer>
#include <QPointer>

#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Jobs/FileJobPlace.h"

namespace Inkwen {
namespace {

constexpr qint64 kKeyE = 14;

} // namespace

ToolKit::ToolInfo InkwenTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("inkwen");
    info.name = QStringLiteral("Inkwen");
    info.tagline = QStringLiteral("Point at, number and blur parts of a screenshot");
    info.symbol = QStringLiteral("pencil.and.outline");
    info.tint = 0x000000;
    info.group = ToolKit::ToolGroup::show;
    info.kind = ToolKit::ToolKind::window;
    info.shortcut = QStringLiteral("⌃⌥⌘E");
    info.keywords = {QStringLiteral("screenshot"), QStringLiteral("markup"),   QStringLiteral("mark up"),
                     QStringLiteral("arrow"),      QStringLiteral("blur"),     QStringLiteral("pixelate"),
                     QStringLiteral("redact"),     QStringLiteral("text"),     QStringLiteral("steps"),
                     QStringLiteral("crop"),       QStringLiteral("highlight")};
    return info;
}

QList<ToolKit::FileJob> InkwenTool::fileJobs(const QList<QUrl>& files)
{
    if (files.size() != 1 || !ToolKit::FileJobPlace::conforms(files.first(), QStringLiteral("public.image")))
        return {};
    return {ToolKit::FileJob(QStringLiteral("open"), QStringLiteral("Mark it up"), QStringLiteral("pencil.tip.crop.circle"),
                             true, std::nullopt, std::nullopt, false)};
}

std::shared_ptr<ToolKit::DefaultsStore> InkwenTool::defaults()
{
    return ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.inkwen"));
}

InkwenTool::InkwenTool() = default;

InkwenTool::~InkwenTool() { stop(); }

QList<ToolKit::QuickAction> InkwenTool::quickActions()
{
    return {ToolKit::QuickAction{QStringLiteral("area"), QStringLiteral("Area"), QStringLiteral("rectangle.dashed"), false, true},
            ToolKit::QuickAction{QStringLiteral("window"), QStringLiteral("Window"), QStringLiteral("macwindow"), false, false},
            ToolKit::QuickAction{QStringLiteral("screen"), QStringLiteral("Full screen"), QStringLiteral("display"), false, false}};
}

void InkwenTool::start(bool)
{
    if (!m_life.start() || m_controller)
        return;
    auto settings = std::make_shared<InkwenSettings>(std::make_shared<SuiteStore>(defaults()));
    m_editor = std::make_unique<Editor>(settings);
    const QString owner = info().id;
    m_controller = std::make_unique<Controller>(
        m_editor.get(),
        [owner](std::function<void()> action) {
            return ToolKit::HotKeys::shared().registerKey(kKeyE, ToolKit::HotKeys::standardModifiers, owner, std::move(action));
        },
        [owner] { ToolKit::HotKeys::shared().unregister(owner); }, m_clipboard);
    m_controller->start();
}

void InkwenTool::stop()
{
    if (!m_life.stop())
        return;
    if (m_controller)
        m_controller->stop();
    m_controller.reset();
    m_editor.reset();
}

void InkwenTool::open()
{
    if (m_controller)
        m_controller->showMainWindow();
}

void InkwenTool::open(const QList<QUrl>& files)
{
    if (!m_controller)
        return;
    m_controller->showMainWindow();
    if (!files.isEmpty())
        m_editor->open(files.first());
}

QString InkwenTool::statusLine() const { return m_controller ? m_controller->statusLine() : QString(); }

QMenuBar* InkwenTool::mainMenu() { return m_controller ? m_controller->menu() : nullptr; }

bool InkwenTool::shouldQuit() { return m_controller ? m_controller->mayClose(true) : true; }

// Turning the tool off drops the picture, so unsaved marks are asked about
// as when the window closes.
bool InkwenTool::shouldStop() { return m_controller ? m_controller->mayClose(false) : true; }

QWidget* InkwenTool::makeEmbedded() { return m_controller ? m_controller->makeEmbedded() : nullptr; }

void InkwenTool::setScreenCapture(std::unique_ptr<Platform::ScreenCapture> capture) { m_capture = std::move(capture); }

void InkwenTool::perform(const QString& actionId)
{
    if (!m_capture)
        m_capture = Platform::ScreenCapture::make();
    const Platform::CaptureMode mode = actionId == u"area"     ? Platform::CaptureMode::area
                                       : actionId == u"window" ? Platform::CaptureMode::window
                                                               : Platform::CaptureMode::screen;
    if (!m_capture->unavailableReason().isEmpty()) {
        if (m_editor)
            m_editor->flash(QStringLiteral("This desktop doesn't let Inkwen capture the screen."));
        return;
    }
    QPointer<InkwenTool> self(this);
    m_capture->capture(mode, m_controller ? m_controller->window() : nullptr, [self](Platform::CaptureOutcome outcome) {
        if (outcome.kind != Platform::CaptureOutcome::Kind::captured || outcome.picture.isNull())
            return;
        // The capture travels through the clipboard, as a pasted picture.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!outcome.picture.save(&buffer, "PNG"))
            return;
        if (!self)
            return;
        // Another program may keep the clipboard: then what is there is not
        // the capture. The put never keeps the window waiting for the desktop,
        // and what the editor says of it comes with the answer.
        Platform::Clipboard& clipboard = self->m_clipboard ? *self->m_clipboard : Platform::Clipboard::system();
        const quint64 press = self->m_editor ? self->m_editor->noticePress() : 0;
        clipboard.putLater(
            [png](Platform::Clipboard& to) { return to.setAllData({{QStringLiteral("image/png"), png}}); }, self,
            [self, press](bool ours) {
                if (!ours) {
                    if (self->m_editor)
                        self->m_editor->flashAnswer(press, QStringLiteral("Couldn't put the capture on the clipboard."));
                    return;
                }
                if (self->m_controller)
                    self->m_controller->openCapturedPicture();
            });
    });
}

bool InkwenTool::runSelfTest() { return SelfTest::SelfTestRun().run(); }

QWidget* InkwenTool::embeddedPreview() { return EmbeddedPreview::make(); }

bool InkwenTool::snapshot(const QString& directory) { return Snapshots::write(directory); }

bool InkwenTool::selfTest()
{
    const bool editor = runSelfTest();
    // The embedding check runs whatever the editor's own checks said.
    const bool embedding = ToolKit::checkEmbedding([] { return InkwenTool().makeEmbedded(); },
                                                   [] { return embeddedPreview(); }, info().kind);
    return editor && embedding;
}

} // namespace Inkwen
