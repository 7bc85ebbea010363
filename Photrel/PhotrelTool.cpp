/*
 * Ties one batch model and one window delegate to the calls a host makes on a tool. start makes
 * both and stop takes both down; in between, the window, menu, status and quit calls are passed on
 * to the delegate. While there is no delegate those calls still work and give a neutral answer:
 * nothing happens, an empty string, no widget, or leave to quit. The static methods need no
 * started tool.
 */
#include "Photrel/PhotrelTool.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Embedding/EmbeddedController.h"
#include "Photrel/Pictures/WindowPictures.h"
#include "Photrel/Window/AppDelegate.h"
#include "Photrel/Window/DialogPrompts.h"
#include "Photrel/Jobs/NotchJobs.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"

namespace Photrel {

PhotrelTool::PhotrelTool()
{
    // Looks up the delegate when called, not now, so one default serves every later start and
    // stop. Without a delegate the answer is to quit.
    confirmQuit = [this](qint64 notYetConverted) {
        return m_delegate ? m_delegate->confirmQuit(notYetConverted) : true;
    };
}
// Covers a tool destroyed while started, so that tearDown still runs; after an earlier stop it
// does nothing.
PhotrelTool::~PhotrelTool() { stop(); }

ToolKit::ToolInfo PhotrelTool::info()
{
    static const ToolKit::ToolInfo description = [] {
        ToolKit::ToolInfo made;
        made.id = QStringLiteral("photrel");
        made.name = QStringLiteral("Image Converter");
        made.tagline = QStringLiteral("Convert and shrink images in bulk");
        made.symbol = QStringLiteral("photo.stack");
        made.tint = 0xF77824;
        made.group = ToolKit::ToolGroup::files;
        made.kind = ToolKit::ToolKind::window;
        made.keywords = {QStringLiteral("compress"), QStringLiteral("convert"), QStringLiteral("png"),
                         QStringLiteral("jpeg"),     QStringLiteral("heic"),    QStringLiteral("webp"),
                         QStringLiteral("resize")};
        made.menuBarByDefault = false;
        return made;
    }();
    return description;
}

QList<ToolKit::FileJob> PhotrelTool::fileJobs(const QList<QUrl>& files) { return NotchJobs::offer(files); }

ToolKit::FileJobResult PhotrelTool::runFileJob(const QString& jobId, const QList<QUrl>& files)
{
    return NotchJobs::run(jobId, files);
}

bool PhotrelTool::selfTest()
{
    // Always all three, whatever the ones before said.
    const bool checks = SelfTest::run();
    const bool chips = SelfTest::runChipChecks();
    // The temporary tool here was never started, so its makeEmbedded returns null; the second
    // function supplies the sample view.
    const bool embedding = ToolKit::checkEmbedding([] { return PhotrelTool().makeEmbedded(); },
                                                   [] { return embeddedPreview(); }, info().kind);
    return checks && chips && embedding;
}

std::shared_ptr<ToolKit::DefaultsStore> PhotrelTool::defaults()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> store = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.photrel"));
    return store;
}

QString PhotrelTool::quitMessage() { return info().name + QStringLiteral(" is still converting"); }

QString PhotrelTool::quitInformative(qint64 notYetConverted)
{
    // Only exactly 1 takes the singular: 1 gives "1 image hasn't", 3 gives "3 images haven't".
    const QString count = notYetConverted == 1 ? QStringLiteral("1 image hasn't")
                                               : QString::number(notYetConverted) + QStringLiteral(" images haven't");
    return count + QStringLiteral(" been converted yet. ")
         + QStringLiteral("If you quit, the ones being written are finished first and the rest are left as they are.");
}

void PhotrelTool::start(bool byUser)
{
    Q_UNUSED(byUser);
    // A second start keeps the running model and its list.
    if (m_model)
        return;
    m_model = std::make_shared<BatchModel>(std::nullopt, true);
    // The delegate gets a plain pointer, so the model has to be made first and outlive it. Prompts
    // are picked here, which is why a later usePrompts waits for the next start.
    m_delegate = std::make_unique<AppDelegate>(m_model.get(), m_prompts ? m_prompts : std::make_shared<DialogPrompts>());
    m_delegate->watchProgress();
}

void PhotrelTool::stop()
{
    if (!m_model)
        return;
    // The order matters: the delegate is torn down and destroyed while the model it points to
    // still exists.
    m_delegate->tearDown();
    m_delegate.reset();
    m_model.reset();
}

void PhotrelTool::open()
{
    if (m_delegate)
        m_delegate->showMainWindow();
}

void PhotrelTool::open(const QList<QUrl>& files)
{
    // Files handed over before start are dropped, not kept for later.
    if (!m_delegate)
        return;
    m_delegate->showMainWindow();
    m_model->add(files);
}

QString PhotrelTool::statusLine() const { return m_delegate ? m_delegate->statusLine() : QString(); }

bool PhotrelTool::shouldQuit() { return m_delegate ? m_delegate->shouldQuit(confirmQuit) : true; }

QMenuBar* PhotrelTool::mainMenu() { return m_delegate ? m_delegate->menu() : nullptr; }

QWidget* PhotrelTool::makeEmbedded()
{
    if (!m_delegate)
        return nullptr;
    QWidget* pane = m_delegate->makeEmbedded();
    // Passes on the shared pointer, since the delegate has only a plain one; stop gives up just
    // the tool's own share of the model.
    shareModel(pane, m_model);
    return pane;
}

QWidget* PhotrelTool::embeddedPreview() { return WindowPictures::embeddedPreview(); }

bool PhotrelTool::snapshot(const QString& directory) { return WindowPictures::snapshot(directory); }

} // namespace Photrel
