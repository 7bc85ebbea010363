// Draws one family of windows as the picture command does (the shell's
// windows, or one tool's pictures and its embedded pane at its least size),
// once in each theme, and walks every window state as it is drawn. Each
// finding is printed as "window | state | widget | what is wrong"; the run
// fails on any finding, or when it drew no window at all.

#include "CatchApp/Registry/Rack.h"
#include "CatchApp/SelfTest/AppChecks.h"
#include "ToolKit/Design/Layout/LayoutWatch.h"
#include "ToolKit/Design/Theme/ThemeStore.h"
#include "ToolKit/Embedding/EmbedSizing.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"
#include "ToolKit/Host/ToolHost.h"
#include "Platform/App/Bundle.h"
#include "ToolKit/SelfTest/WindowPicture.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <memory>

namespace {

// A window tool's pane as a host shows it when the window is at its smallest.
void drawEmbeddedPane(const ToolKit::ToolType& type)
{
    const std::unique_ptr<QWidget> pane(type.embeddedPreview ? type.embeddedPreview() : nullptr);
    if (!pane)
        return;
    QSize size = pane->minimumSizeHint().expandedTo(QSize(1, 1));
    if (const auto* sizing = dynamic_cast<const ToolKit::EmbedSizing*>(pane.get()))
        size = sizing->sizeThatFits(ToolKit::EmbeddingCheck::tinyProposal).toSize();
    ToolKit::LayoutWatch::setPictureName(pane.get(), QStringLiteral("embedded pane at its least size"));
    ToolKit::Snapshotting::showOffscreen(*pane, size);
    ToolKit::WindowPicture::of(*pane);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The tools' texts name the host as the program does.
    ToolKit::ToolHost::shared().appName = Platform::Bundle::name();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        err << "usage: kesp_layout_check shell|<tool id>" << Qt::endl;
        return 2;
    }
    const QString family = arguments.at(1);
    const std::optional<ToolKit::ToolType> type = CatchApp::Rack::toolType(family);
    if (family != QLatin1String("shell") && !type) {
        err << "no tool " << family << Qt::endl;
        return 2;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        err << "couldn't make a scratch folder" << Qt::endl;
        return 2;
    }

    ToolKit::LayoutWatch watch(family);
    QStringList unwritten;
    ToolKit::ThemeStore& themes = ToolKit::ThemeStore::shared();
    for (const ToolKit::Theme& theme : themes.themes()) {
        themes.select(theme.id, false);
        const QString folder = QDir(scratch.path()).filePath(theme.id);
        if (!type) {
            unwritten << CatchApp::AppChecks::snapshot(folder, {});
            continue;
        }
        if (!type->snapshot || !type->snapshot(folder))
            unwritten << folder;
        drawEmbeddedPane(*type);
    }

    for (const QString& line : watch.findings())
        out << line << Qt::endl;
    for (const QString& path : unwritten)
        out << family << " | pictures | " << path << " | not written" << Qt::endl;
    out << family << ": " << watch.walked() << " window states walked in " << themes.themes().size() << " themes, "
        << watch.findings().size() << " findings" << Qt::endl;
    if (watch.walked() == 0)
        out << family << ": no window was drawn, so nothing was checked" << Qt::endl;
    return watch.findings().isEmpty() && unwritten.isEmpty() && watch.walked() > 0 ? 0 : 1;
}
