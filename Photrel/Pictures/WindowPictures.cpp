/*
 * Draws the converter's main view off screen, saves each picture as a PNG, and builds a live
 * preview pane over the same sample batch. snapshot walks a table of pictures, picks or makes a
 * batch model for each, builds a fresh view over it and hands that to renderWindow. The settings
 * carry over from one sample picture to the next, so the order of the table decides what later
 * ones show. A picture that fails is reported and the rest are still drawn.
 */
#include "Photrel/Pictures/WindowPictures.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Embedding/EmbeddedController.h"
#include "Photrel/MainView/MainView.h"
#include "Photrel/Pictures/SampleData.h"
#include "ToolKit/Snapshot/Snapshotting.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace Photrel {
namespace {

using ToolKit::Snapshotting;

// One row of the table in snapshot. The first three models are shared and ready made; change is
// applied only for sample, where a model is built from the changed settings.
struct Picture {
    const char* file;
    enum Model { empty, converting, done, sample } model;
    SettingsTab tab;
    std::function<void(ConvertSettings&)> change;  // applied to the running copy of the settings
    bool allFormats = false;
    bool smallest = false;
};

} // namespace

bool WindowPictures::renderWindow(MainView& view, const QString& path, bool smallest)
{
    // The view must count as shown for its layout to run; this attribute, set before show(), keeps
    // the window from appearing meanwhile.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(width, height);
    view.show();
    Snapshotting::settle(0.4);
    if (smallest) {
        // Shrinks a view already laid out at 960 × 680 to 780 × 548, then waits again so the new
        // layout is in place before drawing.
        view.resize(smallestWidth, smallestHeight);
        Snapshotting::settle(0.3);
    }
    // Two pixels for each point: a 960 × 680 view gives a 1920 × 1360 image, and the ratio set
    // next lets render() go on drawing in points.
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised memory, which would show wherever the view paints nothing.
    image.fill(Qt::transparent);
    view.render(&image);
    view.hide();
    if (image.isNull() || !Snapshotting::writePng(image, path)) {
        Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    // Off screen there is no window frame: the window is its content, and no
    // part of it lies under a title bar.
    Snapshotting::say(QStringLiteral("Wrote %1 (window %2 × %3 pt, 0 of it under the title bar)")
              .arg(path)
              .arg(view.width())
              .arg(view.height()));
    return true;
}

bool WindowPictures::snapshot(const QString& directory)
{
    // A folder that cannot be made shows in the pictures that cannot be written.
    QDir().mkpath(directory);
    const ConvertSettings base = SampleData::settings();

    auto empty = std::make_unique<BatchModel>(base, false);
    auto converting = std::make_unique<BatchModel>(base, false);
    // Four rows finished, two in work, the last two waiting.
    converting->showSample(SampleData::items(4, 2), 4, 8, true);
    auto done = std::make_unique<BatchModel>(base, false);
    done->showSample(SampleData::items(8, 2), 8, 8, false);

    const QString website = SampleData::folder() + QStringLiteral("/For the website");
    const QList<Picture> pictures = {
        {"window-empty.png", Picture::empty, SettingsTab::format, {}},
        {"window-converting.png", Picture::converting, SettingsTab::format, {}},
        {"window-done.png", Picture::done, SettingsTab::format, {}},
        {"window-format-limit.png", Picture::sample, SettingsTab::format,
         [](ConvertSettings& s) { s.limitFileSize = true; s.limitAmount = 200; s.limitUnit = SizeUnit::kb; }},
        {"window-format-png-all-formats.png", Picture::sample, SettingsTab::format,
         [](ConvertSettings& s) { s.format = OutputFormat::png; }, true},
        {"window-size.png", Picture::sample, SettingsTab::size, [base](ConvertSettings& s) { s = base; }},
        {"window-size-custom-crop-exact.png", Picture::sample, SettingsTab::size,
         [](ConvertSettings& s) {
             s.crop = CropShape::custom;
             s.cropWidth = 4;
             s.cropHeight = 5;
             s.resizeMode = ResizeMode::exact;
             s.exactWidth = 1080;
             s.exactHeight = 1350;
             s.exactFit = ExactFit::crop;
         }},
        {"window-size-percent.png", Picture::sample, SettingsTab::size,
         [](ConvertSettings& s) {
             s.crop = CropShape::sixteenNine;
             s.resizeMode = ResizeMode::percent;
             s.resizePercent = 50;
         }},
        {"window-save.png", Picture::sample, SettingsTab::save, [base](ConvertSettings& s) { s = base; }},
        {"window-save-folder.png", Picture::sample, SettingsTab::save,
         [website](ConvertSettings& s) {
             s.destination = Destination::folder;
             s.outputFolder = QUrl::fromLocalFile(website);
             s.stripMetadata = false;
         }},
        {"window-save-replace.png", Picture::sample, SettingsTab::save,
         [](ConvertSettings& s) { s.destination = Destination::replace; }},
        {"window-smallest.png", Picture::sample, SettingsTab::size,
         [](ConvertSettings& s) {
             // Starts over from the defaults; otherwise the replace destination and stripMetadata
             // = false from the rows above would carry into this picture.
             s = SampleData::settings();
             s.crop = CropShape::custom;
             s.cropWidth = 4;
             s.cropHeight = 5;
             s.resizeMode = ResizeMode::exact;
             s.exactWidth = 1080;
             s.exactHeight = 1350;
             s.exactFit = ExactFit::crop;
         },
         false, true},
    };

    bool all = true;
    // Passed to each change in turn and not reset by the loop: the 200 KB limit still holds in the
    // PNG picture after it, and ends where a change assigns base.
    ConvertSettings running = base;
    for (const Picture& picture : pictures) {
        // Declared before the view so that it is destroyed after it.
        std::unique_ptr<BatchModel> own;
        BatchModel* model = nullptr;
        switch (picture.model) {
        case Picture::empty: model = empty.get(); break;
        case Picture::converting: model = converting.get(); break;
        case Picture::done: model = done.get(); break;
        case Picture::sample:
            if (picture.change)
                picture.change(running);
            own = SampleData::model(running);
            model = own.get();
            break;
        }
        const QList<OutputFormat> formats = picture.allFormats ? OutputFormats::all() : OutputFormats::writable();
        MainView view(model, WindowActions{}, picture.tab, formats, false, ToolKit::FrostContext::snapshot());
        // renderWindow stands left of && so that it runs even when an earlier picture has failed.
        all = renderWindow(view, QDir(directory).filePath(QString::fromLatin1(picture.file)), picture.smallest) && all;
    }
    return all;
}

QWidget* WindowPictures::embeddedPreview()
{
    auto* model = new BatchModel(SampleData::settings(), false);
    model->showSample(SampleData::items(8, 2), 8, 8, false);
    QWidget* pane = makeEmbeddedController(model, WindowActions{});
    // The sample batch lives as long as the pane that shows it.
    model->setParent(pane);
    return pane;
}

} // namespace Photrel
