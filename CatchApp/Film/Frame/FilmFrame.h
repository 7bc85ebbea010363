#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace Catch {
class FilmClock;
class NotchModel;
class NotchMotion;
class NotchStage;
} // namespace Catch

namespace CatchApp {

// One picture of the film, 1920 × 1080: the desk seen through the camera,
// softened around the island, the island's glass and the live island, the
// carried files, the pointer, a caption and the end card. A painting
// function of its values; the pictures it draws from are the maker's caches.
struct FilmFrame {
    // The carried files as they are drawn.
    struct GhostDrawing {
        QList<QImage> pictures;  // the first in front
        std::optional<QString> label;
        QRectF rect;  // desk points: each picture's box, and the stack's centre
        double opacity = 1;
    };

    // What the frame keeps from one frame to the next: the caption's bubble.
    struct Cache {
        QString captionText;
        qreal captionScale = 0;
        QImage caption;
    };

    const QImage* desk = nullptr;      // the desk picture
    const QImage* blurred = nullptr;   // the same, blurred
    const QImage* softened = nullptr;  // the blurred desk already faded by the focus mask
    const QImage* shade = nullptr;     // black 26 % faded by the focus mask
    Catch::NotchModel* model = nullptr;
    Catch::NotchMotion* motion = nullptr;
    Catch::FilmClock* film = nullptr;
    Catch::NotchStage* stage = nullptr;  // draws the island with the model, motion and clock
    double focus = 0;
    QPointF pointer;
    bool copy = false;
    std::optional<GhostDrawing> ghost;
    QRectF crop;  // the camera in desk points; its width sets the scale
    std::optional<QString> caption;
    double captionAlpha = 0;
    double end = 0;
    QImage icon;

    // Draws the frame over the whole target (1920 × 1080 at any scale).
    void render(QImage& target, Cache& cache) const;

    // How far the island has opened (0 to 1) for a notch and island height.
    static double opening(double notchHeight, double islandHeight);
    // The glass's bottom corner radius at an opening.
    static double glassRadius(double opening);
    // The caption's opacity for a line at time t, 0 outside its window.
    static double captionOpacity(double start, double end, double t);
    // The end card's progress at time t for an end time.
    static double endProgress(std::optional<double> end, double t);
};

} // namespace CatchApp
