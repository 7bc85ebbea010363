#pragma once

#include "Catch/Island/DoneFace.h"
#include "Catch/Island/IslandBody.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/TileView.h"
#include "Catch/Panel/NotchTarget.h"

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>

class QMenu;

namespace Platform {
class Clock;
class DisplayLink;
} // namespace Platform

namespace Catch {

class FilmClock;
class NotchModel;
class NotchMotion;

// Everything drawn inside the notch panel, in the panel's own 860 × 560
// space with the notch's centre at x = 430: the liquid joined to the notch,
// and over it the island with its face. It redraws whenever the model or the
// motion publish: a change after a rest at once, then at most once a screen
// refresh however many changes come in between. It reports the frames of its
// tiles and ways into the model for the catcher's hit tests, offers the
// island's context menu, and on the done face runs "Show", "Undo" and
// dragging the result out. The catcher's panel
// hosts it; the notch pictures and the film draw it off screen.
class NotchStage : public QWidget {
    Q_OBJECT
public:
    NotchStage(NotchModel& model, NotchMotion& motion, QWidget* parent = nullptr);
    ~NotchStage() override;

    // The film's clock, which then drives every moving value; none outside the film.
    void setFilm(FilmClock* film);
    // Where live movement reads the time, and what paces it (the panel's
    // screen by default). Tests pass their own.
    void setClock(const Platform::Clock& clock);
    void setDisplayLink(Platform::DisplayLink* link);

    // Draws the whole stage onto a painter in panel coordinates, as it is
    // now, and reports the frames. The widget paints through this too.
    void draw(QPainter& painter);
    // The frames of tiles and ways as last reported.
    const QHash<NotchTarget, QRectF>& frames() const { return m_frames; }
    // The island's outline at the motion's present size.
    QPainterPath outline() const;

    // The island's context menu: "Not while I'm in …" when the drag began in
    // a named application, "Take an hour off", a divider, "Settings…".
    QMenu* makeMenu(QWidget* parent = nullptr);

    IslandTime& time() { return m_time; }
    // Whether a whole frame has been drawn since the model last changed (a
    // lean alone is drawn on the aimed tile, and not at all when it leaves
    // the tile as drawn): until then the moving values have not all learned
    // where they are going, so none can be taken to be at rest.
    bool drawnSinceChange() const { return m_drawnSinceChange; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The model or the motion changed: all of it is drawn afresh.
    void changed();
    // Only the pointer's place on the aimed tile changed: only that tile is.
    void leaned();
    void report(const QHash<NotchTarget, QRectF>& frames);
    // Asks for the whole stage, or a part of it, to be drawn at the next refresh.
    void requestFrame(const std::optional<QRegion>& part = std::nullopt);
    // Live in the panel, shown and drawing, where drawing keeps to the
    // screen's refreshes.
    bool paced() const;
    void keepMoving();
    void tick();
    void drawStage(QPainter& painter, std::optional<int> leaveOut);
    // The tile an underlay would serve as the model stands: the one whose
    // job works, else the aimed one.
    std::optional<int> servedTile() const;
    // That tile, on an open grid at rest around it.
    std::optional<int> restingTile();
    // The underlay is there for the present tile and screen.
    bool overUnderlay() const;
    void paintWithUnderlay(QPainter& painter, int tile);
    void paintOverUnderlay(QPainter& painter);
    std::optional<DoneFace::Button> buttonAt(const QPointF& point) const;
    bool onPicture(const QPointF& point) const;
    void dragOut();

    NotchModel& m_model;
    NotchMotion& m_motion;
    FilmClock* m_film = nullptr;
    const Platform::Clock* m_clock;
    QPointer<Platform::DisplayLink> m_link;
    std::unique_ptr<Platform::DisplayLink> m_ownLink;
    IslandTime m_time;
    IslandBody m_body;
    QHash<NotchTarget, QRectF> m_frames;
    // Whatever the model changes next is its lean (the model signals the
    // field before it signals that it changed).
    bool m_leaning = false;
    // Drawn at the next refresh: the whole stage, or these parts of it. (With
    // the underlay below and the tiles' kept pictures, all together, a photo
    // on a tile in bench/notch_tremble_bench.cpp, 20 s at 100 moves a second,
    // load 28-43 on 8 cores: trembling 1 px cost 1.90-2.09 s of processor,
    // 10 % of a core; circling 2 px, a new frame on every refresh, 3.2-4.1 s,
    // 16-20 %.)
    bool m_wholePending = false;
    QRegion m_pending;
    // Something moves: every refresh draws the whole stage.
    bool m_moving = false;
    // While the pointer trembles on the aimed tile of the open island at
    // rest, only that tile changes: everything under it is kept as one
    // picture, and a refresh draws the picture and the tile over it in the
    // tile's own area. (A tremble of 1 px, 100 moves a second, on a tile,
    // bench/notch_tremble_bench.cpp at load 25-35 on 8 cores, cost 94-118 %
    // of a core drawing the whole island on every move; 13 % now, and the
    // pointer circling there, which redraws the tile on every refresh,
    // 21-24 %.) So too while a job works on a tile and all else is at rest:
    // its fill moves on every refresh and nothing else does; the receding
    // tiles beside it, drawn after it in the whole island, lie apart from
    // it. (A promised photo whose source never answers, 20 s of the wait,
    // bench/notch_working_bench.cpp at load 4-17 on 8 cores: the whole
    // island on every refresh, each receding tile, the island's shadow and
    // the liquid blurred afresh on OpenCV's threads, cost 134-153 % of a
    // core; the working tile alone, 13-19 %.)
    struct Underlay {
        QImage picture;              // the whole stage but the tile and the edge over it
        TileView::Layout tile;       // the aimed or working tile, laid out as the picture had it
        TileView::Kept kept;         // what the tile keeps of itself
        QRectF drawn;                // where the tile was drawn last
        QSizeF lean;                 // the lean it was drawn at
    };
    std::optional<Underlay> m_underlay;
    // A whole frame has been drawn since the model last changed. The moving
    // values learn their targets only as they are drawn, so until then "at
    // rest" means at rest towards the last frame's targets: a picture taken
    // under the tile then would keep the header and the other tiles as they
    // were before the aim changed. (Waiting for that frame costs nothing at
    // rest: bench/notch_tremble_bench.cpp, 5 s each, load about 24 on 8
    // cores, two runs a build: trembling 1.24-1.48 ms of processor a move
    // against 1.27-1.36 without the wait, circling 1.85-2.28 against
    // 2.06-2.16.)
    bool m_drawnSinceChange = false;
    std::optional<DoneFace::Button> m_hovering;
    std::optional<DoneFace::Button> m_pressed;
    std::optional<QPointF> m_dragFrom;
};

} // namespace Catch
