#pragma once

#include "Lexmond/Settings/Preferences.h"
#include "Lexmond/Views/MenuView.h"

#include <QImage>
#include <QString>

namespace Lexmond {

class AppModel;
class GrabHistory;

// The grabber's pictures for the picture command: its panel in seven
// states, the selection overlay over a mock document, and its notes. Each
// picture prints "Wrote <path>" or says why it was not written. Nothing is
// read from or written to the user's settings or history.
struct GrabberPictures {
    // Five sample grabs, newest first.
    static void fillSample(GrabHistory& history);
    // True when every picture was written.
    static bool snapshot(const QString& directory);

    static bool renderPanel(AppModel& model, const Preferences& preferences, GrabHistory& history, MenuView::Tab tab,
                            const QString& path);
    static bool writePicture(const QImage& picture, const QString& path);

    // Scenes of exactly 1280 × 800 points at twice the density, in the built-in light theme.
    static QImage overlayScene(const std::optional<QRectF>& selection, const std::optional<QPointF>& cursor);
    static QImage copiedScene();
    // The paragraph the pictures grab, and where the note about it shows:
    // under it, as the real note is placed, never over the words it copied.
    static QRectF selection();
    static QRectF noteFrame(const QSizeF& note, const QRectF& selection);
    // The four notes one under another, at twice their size.
    static QImage hudSheet();
};

} // namespace Lexmond
