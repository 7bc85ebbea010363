#pragma once

#include "Catch/Island/DoneFace.h"
#include "Catch/Island/GridFace.h"
#include "Catch/Panel/Liquid.h"
#include "Catch/Panel/NotchTarget.h"

#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;
class QWidget;

namespace Catch {

class IslandTime;
class NotchModel;

// The island itself: a panel hanging from the top of the screen with square
// top corners and rounded bottom ones, filled with its glass, darker under
// the notch, lit along its lower edge, casting a soft shadow, and holding the
// face of the moment (the tiles, or the result). As it grows out of the notch
// its corners round out and the face fades in, sharpens and grows by 3 %.
class IslandBody {
public:
    struct Shape {
        double opening = 0;  // 0 at the notch's height, 1 at the face's full height
        qreal radius = 12;   // of the bottom corners
        QRectF rect;
        QPainterPath outline;
    };
    static Shape shape(const NotchModel& model, const Liquid& liquid);

    // The faces on show; the film cross-fades between them.
    struct Faces {
        bool grid = false;
        bool done = false;
        double doneValue = 0;  // the film's cross-fade, 0 on the grid face, 1 on the done face
    };
    static Faces faces(const NotchModel& model, IslandTime& time);

    // Draws the island and returns the frames its faces report (none without
    // the grid face); the tiles' texts are reported as painted on the widget
    // where there is one. With leaveOut, the open grid is drawn without that
    // tile and without the lit edge that lies over the tiles: an underlay
    // that paintOver() completes.
    QHash<NotchTarget, QRectF> paint(QPainter& painter, const NotchModel& model, const Liquid& liquid,
                                     IslandTime& time, std::optional<DoneFace::Button> hovering = std::nullopt,
                                     const QWidget* paintedOn = nullptr, std::optional<int> leaveOut = std::nullopt);
    // Over an underlay of the fully open grid, the tile it left out and the
    // lit edge over it, as paint() would have drawn them.
    static void paintOver(QPainter& painter, const NotchModel& model, const Liquid& liquid,
                          const TileView::Layout& tile, IslandTime& time, TileView::Kept* kept = nullptr);

private:
    GridFace m_grid;
};

} // namespace Catch
