/*
 * Produces a set of PNG files in a directory and logs how the writes went. One AppModel is walked
 * through its states, from empty to loaded to showing a notice, with a window picture taken at
 * each stop, so the order of the steps decides what each picture shows. The format chooser follows
 * in two themes, then the framed outputs, which are rendered from the sample without the model.
 * Once the sample is drawn, a failed picture does not stop the run; it turns the final result
 * false.
 */
#include "Kadrel/Snapshots/Snapshots.h"

#include "Kadrel/Engine/Render.h"
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/Model/AppModel.h"
#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/Snapshots/SampleShot.h"
#include "Kadrel/Views/ContentView.h"
#include "Kadrel/Window/FormatPicker.h"
#include "Platform/Files/SavedFile.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Design/Theme/ThemeStore.h"
#include "ToolKit/SelfTest/WindowPicture.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>

namespace Kadrel {
namespace {

struct Variant {
    const char* name;
    FrameSettings settings;
};

// Each entry starts from the defaults and sets what sets it apart. The name becomes part of the
// file name, as in window-solid.png and output-solid.png.
QList<Variant> variants()
{
    FrameSettings mesh;
    mesh.gradientID = QStringLiteral("dusk");
    mesh.chrome = true;
    FrameSettings solid;
    solid.backgroundKind = BackgroundKind::solid;
    solid.solidHex = QStringLiteral("#1C1C1E");
    solid.border = 2;
    solid.aspect = AspectChoice::square;
    FrameSettings blur;
    blur.backgroundKind = BackgroundKind::blur;
    blur.cornerRadius = 16;
    blur.shadow = 0.8;
    blur.chrome = true;
    FrameSettings linkedin;
    linkedin.gradientID = QStringLiteral("sunset");
    linkedin.padding = 0.06;
    linkedin.cornerRadius = 22;
    linkedin.inset = 14;
    linkedin.aspect = AspectChoice::linkedin;
    FrameSettings transparent;
    transparent.backgroundKind = BackgroundKind::none;
    transparent.cornerRadius = 20;
    transparent.shadow = 0.6;
    return {{"mesh", mesh}, {"solid", solid}, {"blur", blur}, {"linkedin", linkedin}, {"transparent", transparent}};
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // A value from the write means an error, so an empty result is success.
    return !Platform::SavedFile::write(path, bytes).has_value();
}

// Hands its first argument back, so a write can be logged and counted in one expression.
bool report(bool written, const QString& path, const QString& wrote)
{
    CheckLog::print(written ? wrote : QStringLiteral("Failed to write ") + path);
    return written;
}

} // namespace

bool Snapshots::writeWindow(AppModel& model, const QString& path, const QSize& size)
{
    ContentView view(&model, false, ToolKit::FrostContext::snapshot(), MotionContext::still());
    // Lets show do its layout without a window appearing on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.show();
    ToolKit::Snapshotting::settle(0.4);
    // Puts back the asked size should settling have changed it; the pass over pending events lets
    // that take effect before the picture is taken.
    view.resize(size);
    QCoreApplication::processEvents();
    const QImage picture = ToolKit::WindowPicture::of(view);
    if (picture.isNull()) {
        CheckLog::print(QStringLiteral("Failed to render ") + path);
        return false;
    }
    return report(ToolKit::Snapshotting::writePng(picture, path), path,
                  QStringLiteral("Wrote %1 (%2 × %3 pt)").arg(path).arg(view.width()).arg(view.height()));
}

bool Snapshots::write(const QString& directory)
{
    if (!QDir().mkpath(directory)) {
        CheckLog::print(QStringLiteral("Failed to write ") + directory);
        return false;
    }
    const auto sample = SampleShot::make();
    if (!sample) {
        CheckLog::print(QStringLiteral("Failed to draw the sample screenshot"));
        return false;
    }
    bool all = true;
    const auto at = [&](const QString& name) { return directory + u'/' + name; };

    if (const auto png = Exporter::encode(sample->image, QStringLiteral("public.png"), sample->unit)) {
        const QString path = at(QStringLiteral("sample-screenshot.png"));
        // The report stands left of && so that it runs even after an earlier failure; with all on
        // the left, one failure would skip the writes that follow.
        all = report(writeBytes(path, *png), path, QStringLiteral("Wrote ") + path) && all;
    } else {
        all = false;
    }

    AppModel::Services services;
    services.defaults = std::make_shared<ToolKit::MemoryDefaults>();
    AppModel model(false, services);
    const QSize window(1100, 720);
    // Both empty windows have to be taken before loadNow gives the model a screenshot.
    all = writeWindow(model, at(QStringLiteral("window-empty.png")), window) && all;
    model.setDropTargeted(true);
    all = writeWindow(model, at(QStringLiteral("window-empty-drop.png")), window) && all;
    model.setDropTargeted(false);
    model.loadNow(*sample);
    all = writeWindow(model, at(QStringLiteral("window.png")), window) && all;
    for (const Variant& variant : variants()) {
        // Its window is left out here, but the last loop still writes its output.
        if (QByteArray(variant.name) == "mesh")
            continue;
        model.setSettings(variant.settings);
        model.loadNow(*sample);
        all = writeWindow(model, at(QStringLiteral("window-%1.png").arg(QString::fromLatin1(variant.name))), window) && all;
    }
    // The model still has the last variant's settings, transparent, so those are what the smallest
    // window shows.
    all = writeWindow(model, at(QStringLiteral("window-smallest.png")), QSize(820, 600)) && all;
    // Without this reset the drop and notice windows would carry the transparent settings too.
    model.setSettings(FrameSettings());
    model.loadNow(*sample);
    model.setDropTargeted(true);
    all = writeWindow(model, at(QStringLiteral("window-drop.png")), window) && all;
    model.setDropTargeted(false);
    model.showNotice(QStringLiteral("Copied 1802 × 1202 px image"));
    all = writeWindow(model, at(QStringLiteral("window-notice.png")), window) && all;

    auto& themes = ToolKit::ThemeStore::shared();
    // The theme store is shared beyond this function, so the current id is kept and selected again
    // after the loop.
    const QString was = themes.current().id;
    for (const auto& [look, theme] : {std::pair{"light", "coral"}, {"dark", "midnight"}}) {
        themes.select(QString::fromLatin1(theme), false);
        ToolKit::FrostRoot box(ToolKit::FrostRoot::Kind::window, ToolKit::FrostContext::snapshot());
        box.setAttribute(Qt::WA_DontShowOnScreen);
        auto* picker = new FormatPicker(ExportFormat::png, [](ExportFormat) {});
        box.setContent(picker);
        box.resize(picker->sizeHint());
        box.show();
        QCoreApplication::processEvents();
        // The coral theme goes into save-format-light.png and midnight into save-format-dark.png.
        const QString path = at(QStringLiteral("save-format-%1.png").arg(QString::fromLatin1(look)));
        all = report(ToolKit::Snapshotting::writePng(ToolKit::WindowPicture::of(box), path), path, QStringLiteral("Wrote ") + path) && all;
    }
    themes.select(was, false);

    for (const Variant& variant : variants()) {
        const QString name = QString::fromLatin1(variant.name);
        const QImage output = render(*sample, variant.settings, 0, true);
        // A null output skips the encoder and gives no PNG, so the one test below covers a failed
        // render and a failed encode.
        const auto png = output.isNull() ? std::nullopt : Exporter::encode(output, QStringLiteral("public.png"), sample->unit);
        if (!png) {
            CheckLog::print(QStringLiteral("Failed to render output-") + name);
            all = false;
            continue;
        }
        const QString path = at(QStringLiteral("output-%1.png").arg(name));
        all = report(writeBytes(path, *png), path,
                     QStringLiteral("Wrote %1 (%2 × %3)").arg(path).arg(output.width()).arg(output.height())) &&
              all;
    }
    return all;
}

} // namespace Kadrel
