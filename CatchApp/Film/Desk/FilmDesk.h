#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"

#include <QImage>

class QPainter;

namespace CatchApp {

// The whole mock desktop of the film: wallpaper, the file manager window,
// the destination window (the web page or the mail), and the top bar with
// the notch, clipped to 1512 × 982 desk points and always light.
class FilmDesk {
public:
    // Draws the desk in desk points on a painter of any density.
    void draw(QPainter& painter, const DeskLayout& layout, const DeskState& state);
    // The desk as a picture at `scale` pixels per point (its pixel ratio).
    QImage picture(const DeskLayout& layout, const DeskState& state, qreal scale);

private:
    QImage m_wallpaper;  // drawn once
};

} // namespace CatchApp
