/*
 * Turns the host's calls on the tool into calls on one controller. The static functions describe
 * the tool and run its file job without touching m_controller. The others test that pointer before
 * each use, so it is also the running flag. The services are kept as a function and asked for at
 * start, so each new controller is built from a fresh call.
 */
#include "Lexmond/LexmondTool.h"

#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Engine/ReadJob.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/GrabberPictures.h"
#include "Lexmond/Views/SamplePanel.h"
#include "Lexmond/SelfTest/SelfTest.h"

#include "ToolKit/Jobs/FileJobPlace.h"

#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Text/TextLanguages.h"
#include "Platform/Text/TextRecognizer.h"

namespace Lexmond {

ToolKit::ToolInfo LexmondTool::info()
{
    // Filled in on the first call, which C++ guards against two threads at once; later calls copy
    // the finished description.
    static const ToolKit::ToolInfo description = [] {
        ToolKit::ToolInfo info;
        info.id = QStringLiteral("lexmond");
        info.name = QStringLiteral("Copy Text from Screen");
        info.tagline = QStringLiteral("Copy text from anywhere on the screen");
        info.symbol = QStringLiteral("text.viewfinder");
        info.tint = 0x2563EB;
        info.group = ToolKit::ToolGroup::text;
        info.kind = ToolKit::ToolKind::background;
        info.shortcut = QStringLiteral("⌃⌥⌘T");
        info.permission = ToolKit::ToolPermission::screenRecording;
        info.keywords = {QStringLiteral("ocr"), QStringLiteral("copy"), QStringLiteral("screen"), QStringLiteral("qr"),
                         QStringLiteral("read")};
        info.menuBarByDefault = false;
        return info;
    }();
    return description;
}

QList<ToolKit::QuickAction> LexmondTool::quickActions()
{
    // The id "grab" is the one perform compares with. Changed here alone, the action would be
    // offered and then ignored.
    return {ToolKit::QuickAction{QStringLiteral("grab"), QStringLiteral("Copy text from the screen"),
                                 QStringLiteral("text.viewfinder"), false, true}};
}

ToolKit::FileJob LexmondTool::readJob()
{
    return ToolKit::FileJob(QStringLiteral("read"), QStringLiteral("Read the words"), QStringLiteral("text.viewfinder"),
                            false, std::nullopt, std::nullopt, false);
}

// The count is tested first, so first() never runs on an empty list. Two pictures get no job, even
// if both could be read.
QList<ToolKit::FileJob> LexmondTool::fileJobs(const QList<QUrl>& files)
{
    // Asked at every drag of a picture: starts nothing (a model is some
    // 20 MB), that waits for the pointer on the tile.
    if (files.size() == 1 && ToolKit::FileJobPlace::conforms(files.first(), QStringLiteral("public.image")))
        return {readJob()};
    return {};
}

void LexmondTool::fileJobNear(const QString& jobId)
{
    Q_UNUSED(jobId); // the tool has one job
    // The model loads on the pool while the picture hangs over the tile, so
    // the drop finds it ready: the first read of an 11 px screenshot on two
    // cores takes 0.41 s instead of 0.47 s (median of 7, bench/peers_bench's
    // text11 row).
    Platform::TextRecognizer::prepareEngine(Platform::TextLanguages::inUse());
}

ToolKit::FileJobResult LexmondTool::runFileJob(const QString& jobId, const QList<QUrl>& files)
{
    Q_UNUSED(jobId); // the tool has one job
    return ReadJob::run(files, Platform::Clipboard::system());
}

bool LexmondTool::selfTest() { return SelfTest::run(); }

// Hands out the suite itself, not a copy, so a change made through the reference is a change to
// the shared settings.
ToolKit::DefaultsStore& LexmondTool::defaults() { return *Settings::suite(); }

// Stores Services::program without calling it: making a tool makes no services yet.
LexmondTool::LexmondTool()
    : m_services(&Services::program)
{
}

// The function must not be empty, as start calls it without a test, and it can be called again for
// a later start.
LexmondTool::LexmondTool(std::function<Services()> services)
    : m_services(std::move(services))
{
}

// A tool destroyed while running still gives its controller a proper stop before deleting it.
LexmondTool::~LexmondTool() { stop(); }

QWidget* LexmondTool::embeddedPreview() { return SamplePanel::make(); }

bool LexmondTool::snapshot(const QString& directory) { return GrabberPictures::snapshot(directory); }

void LexmondTool::start(bool byUser)
{
    // A second start is ignored along with its byUser value; the running controller is kept.
    if (m_controller)
        return;
    // The pointer is set before the controller starts, so isRunning() is already true for anything
    // that asks during its start.
    m_controller = std::make_unique<AppDelegate>(m_services());
    m_controller->start(byUser);
}

void LexmondTool::stop()
{
    if (!m_controller)
        return;
    // The controller stops while m_controller still points to it, so calls made back into the tool
    // during the stop still reach it. Only then is it destroyed.
    m_controller->stop();
    m_controller.reset();
}

void LexmondTool::open()
{
    if (m_controller)
        m_controller->showWindow();
}

void LexmondTool::open(const QList<QUrl>& files)
{
    if (m_controller)
        m_controller->open(files);
}

QString LexmondTool::statusLine() const { return m_controller ? m_controller->statusLine() : QString(); }

// Gives null while the tool isn't running, so the caller must be ready for no widget.
QWidget* LexmondTool::makeEmbedded() { return m_controller ? m_controller->makeEmbedded() : nullptr; }

void LexmondTool::perform(const QString& actionId)
{
    // An unknown id is ignored.
    if (m_controller && actionId == u"grab")
        m_controller->grab();
}

} // namespace Lexmond
