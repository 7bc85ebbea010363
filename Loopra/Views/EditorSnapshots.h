#pragma once

#include "Loopra/Video/Clip.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace Loopra {

class ClipModel;

// Pictures of the editor window in sample states, and the editor over a
// sample for a host's preview. The models are filled directly: nothing is
// played or exported and no setting is stored; the size estimates are
// measured on the sample's file (a sample without one shows no figure).
struct EditorSnapshots {
    // The sample recording: its clip, ten thumbnails and its picture at a time.
    // A picture that could not be taken is a null image; it is left out.
    struct Sample {
        Clip clip;
        QList<QImage> thumbnails;
        std::function<QImage(double seconds)> poster;
    };

    static inline const QString sampleName = QStringLiteral("Screen Recording 2026-10-02 at 09.41.12.mov");
    static constexpr QSize windowSize{1060, 680};
    static constexpr QSize smallestSize{900, 600};

    // The eight named states, in the order their pictures are written.
    static QStringList stateNames();
    // A model (persistence off) in one of the named states.
    static std::unique_ptr<ClipModel> makeState(const QString& name, const Sample& sample);

    // Writes the thirteen pictures into the folder (made when missing),
    // printing "Wrote <path>", "Failed to render <path>" or "Failed to write
    // <path>" for each; true when every one was written. The
    // "gif-too-big-failed" state shows `tooBig`, a recording whose GIF at
    // that state's settings is truly over the limit; the others show `sample`.
    static bool writeAll(const QString& folder, const Sample& sample, const Sample& tooBig);

    // Draws the editor window's content for a model at a content size
    // (never less than 900 × 600), offscreen and never shown, after 0.3 s of
    // event loop, and writes it; prints its line and answers whether the
    // picture was written.
    static bool renderWindow(ClipModel& model, bool presetDrop, const QString& path, QSize size);

    // The editor over the "gif" state of a sample, drawn still, for a host's pane.
    static QWidget* preview(const Sample& sample);
};

} // namespace Loopra
