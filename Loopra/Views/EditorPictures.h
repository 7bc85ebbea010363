#pragma once

#include "Loopra/Views/EditorSnapshots.h"

#include <QString>

#include <optional>

class QWidget;

namespace Loopra {

// The bodies of the tool's pictures and preview: the sample recording made
// for real (drawn, encoded and read back) for the pictures, or only pretended
// for the preview.
struct EditorPictures {
    // Writes the sample recordings into a scratch folder, loads them, takes
    // their pictures and writes the editor's thirteen pictures into the
    // folder; the scratch folder is removed on every path. False (with
    // "Failed to make the sample clip") when a sample cannot be made, or when
    // a picture was not written.
    static bool renderSnapshots(const QString& folder);
    // The editor over the sample state for a host's pane; reads and writes no file.
    static QWidget* makePreviewController();

    // The sample from a written recording: thumbnails at most 240 × 240 and
    // posters at most 1280 × 1280, upright. None when it cannot be loaded.
    static std::optional<EditorSnapshots::Sample> loadSample(const QString& path);

    // The recordings the pictures show, written into the folder under the
    // sample's name and loaded: the sample, and the same recording with camera
    // grain (in a folder of its own), whose GIF at full size is truly too big.
    struct Samples {
        EditorSnapshots::Sample sample;
        EditorSnapshots::Sample tooBig;
    };
    // None when either cannot be written or loaded.
    static std::optional<Samples> makeSamples(const QString& folder);
    // The sample without a file, its pictures drawn as the recording's.
    static EditorSnapshots::Sample pretendSample();
};

} // namespace Loopra
