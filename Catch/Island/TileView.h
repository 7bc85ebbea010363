#pragma once

#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchChoice.h"
#include "Platform/Drawing/PaintedText.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QTransform>

#include <optional>

class QPainter;
class QPaintDevice;

namespace Catch {

class IslandTime;
class NotchModel;

// One tile of the open island: a card with a live preview of the job on the
// user's file, the job's symbol and title, and a hint or the buttons of the
// family's ways. The catcher aims and drops by the frames the tiles report;
// the tile only shows what the model says: dealt into place, leaning towards
// the pointer, making room for the aimed tile, lit, receding while another
// works, filling while its own job runs.
struct TileView {
    static constexpr qreal inset = 7;        // the card's padding at the top and sides
    static constexpr qreal previewHeight = 60;
    static constexpr qreal radius = 19;

    // How the tile stands in the model.
    struct States {
        bool lit = false;      // aimed at while nothing runs
        bool recede = false;   // another tile's job runs
        bool active = false;   // lit, or its own job runs
        bool dimmed = false;   // another tile is aimed at
        CatchJob shown;        // the job its title and preview show
    };
    static States states(const NotchModel& model, int index);

    // The eight moving values of the tile's look, each at its target or on
    // its way there.
    struct Look {
        double deal = 0;
        double lit = 0;
        double recede = 0;
        double dim = 0;
        double roomX = 0;
        double roomY = 0;
        double preview = 0;
        double ring = 0;

        double opacity() const;
        double blur() const;
    };
    static Look look(const NotchModel& model, int index, IslandTime& time);

    // Where everything of one tile goes, in panel coordinates.
    struct Layout {
        int index = 0;
        QRectF frame;
        QRectF preview;
        QRectF symbol;
        QRectF title;
        QStringList titleLines;
        QFont titleFont;
        QRectF hint;
        QStringList hintLines;
        QFont hintFont;
        QList<QRectF> ways;  // one per way of a family of two or more, else none
        // The title and hint whole, in the room the tile gives them, for a
        // layout check: the lines above are what of them fits.
        QList<Platform::PaintedText> texts;
    };
    // Every tile's title starts right under its preview, and its hint or ways
    // follow right under its own title, however its neighbours' titles wrap.
    static Layout layout(const NotchModel& model, int index, const QRectF& frame, const QPaintDevice* device);

    // The card's movement (tilt, rise, room, drop-in, scale) as one transform
    // of panel coordinates, without the blur; the frame stays where it is.
    static QTransform motion(const Look& look, const QSizeF& lean, const QRectF& frame);

    // What a tile's card without its gloss is drawn from, besides the moving
    // values of its own preview and ways.
    struct Drawn {
        QRectF frame;
        qreal scale = 0;
        NotchChoice choice;
        CatchJob shown;
        bool active = false;
        bool badge = false;
        std::optional<int> way;
        FileFacts facts;
        double lit = 0;
        double preview = 0;

        // The light and the preview's level count as the same within what
        // the island takes for at rest, a thousandth of their way.
        friend bool operator==(const Drawn& a, const Drawn& b);
    };
    // What a tile keeps from one refresh to the next: its card without the
    // gloss, and the shadows under a lit card (which fall from the card
    // without its gloss), both drawn again as they are while what they were
    // drawn from stays the same and nothing of the tile's preview moves: the
    // gloss and the tilt follow the pointer's lean, the tile makes room, dims
    // and comes back, and the card is not drawn afresh. (A tremble on a tile,
    // bench/notch_tremble_bench.cpp, cost 44-57 % of a core with both drawn
    // afresh on every refresh, their blur waking the vision module's threads
    // each time; 22-27 % kept. Every tile keeping its card, a whole frame of
    // the island with a photo on it took a median 10 ms to draw, not 19, and
    // a hop from tile to tile, bench/notch_hop_bench.cpp, showed on the
    // screen a median 24 ms after the pointer stopped, at worst 31, not 35
    // and 50, idle at load 9-13 on 8 cores.)
    struct Kept {
        QImage content;
        QImage shadows;
        QRectF shadowed;  // the region of the shadows' picture: where they show, with the card
        Drawn drawn;
        bool still = false;  // the preview's and the ways' own values were at rest as it was drawn
    };
    // kept: what the tile kept at its last refresh, drawn again when it still
    // holds (none: all is drawn afresh); it is filled with what is drawn.
    static void paint(QPainter& painter, const NotchModel& model, const Layout& layout, IslandTime& time,
                      Kept* kept = nullptr);
    // Where paint() may lay pixels now, with its shadows, tilt and blur, in
    // panel coordinates (the island's outline may cut it further).
    static QRectF area(const NotchModel& model, const Layout& layout, IslandTime& time, const Kept* kept = nullptr);
};

} // namespace Catch
