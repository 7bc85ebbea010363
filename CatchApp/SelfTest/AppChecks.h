#pragma once

#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <optional>

namespace CatchApp {

// `--selftest`: the catcher's two suites, the application's own job and
// bundle checks and, with "all", every tool's own self-test, ending with
// "Everything passed" or "Failed: N check(s)".
struct AppChecks {
    // What one run is made of; the real parts by default, stand-ins in tests.
    struct Parts {
        std::function<bool()> catchChecks;
        std::function<bool()> notchChecks;
        std::function<void(ToolKit::SelfTestLog&)> jobChecks;
        std::function<void(ToolKit::SelfTestLog&)> bundleChecks;
        QList<ToolKit::ToolType> tools;
    };
    static Parts realParts();

    // True when no check of the run failed.
    static bool run(bool all);
    static bool run(bool all, const Parts& parts);

    static void jobChecks(ToolKit::SelfTestLog& log);
    // resourcesFolder: the installed resources (<prefix>/share/kesp), or empty
    // when running from a build; program: the running executable.
    static void bundleChecks(ToolKit::SelfTestLog& log, const QString& resourcesFolder, const QString& program);

    // `--icon`: the application icon, drawn in code, 1024 × 1024.
    static QImage icon();
    // False when no file was written (nothing is left half-written).
    static bool writeIcon(const QString& path);
    // A picture as PNG, written whole or not at all.
    static bool writePng(const QImage& image, const QString& path);

    // `--snapshot`: the notch panel's moments, the welcome and settings
    // windows, the icon and every tool's own pictures (in "<folder>/<tool id>"),
    // into a folder made when missing. Answers the pictures (or tool folders)
    // that were not written; empty when everything was.
    //
    // The test suite draws them as parallel entries: KESP_SNAPSHOT_TOOLS names
    // the tools whose pictures one run draws, and the run that names none
    // ("none") draws the application's own. Unset, a run draws everything.
    static QStringList snapshot(const QString& directory);
    static QStringList snapshot(const QString& directory, const QList<ToolKit::ToolType>& tools);
    // The application's own pictures: the notch panel's moments, the welcome
    // and settings windows and the icon.
    static QStringList appPictures(const QString& directory);
    // Each tool's own pictures, in "<folder>/<tool id>".
    static QStringList toolPictures(const QString& directory, const QList<ToolKit::ToolType>& tools);
    // The six notch pictures for the painted sample photo.
    static QStringList notchPictures(const QString& directory);

    // The tools whose ids the environment variable lists, comma-separated, in
    // the given order ("none" names no tool); nothing when it is unset. The
    // test suite runs the self-test and the pictures as parallel entries this way.
    static std::optional<QList<ToolKit::ToolType>> toolsNamedIn(const char* variable,
                                                                const QList<ToolKit::ToolType>& tools);
};

} // namespace CatchApp
