#pragma once

#include "CatchApp/Film/Desk/DeskLayout.h"
#include "CatchApp/Film/Desk/DeskState.h"
#include "CatchApp/Film/Desk/FilmDesk.h"
#include "CatchApp/Film/Frame/FilmFrame.h"
#include "CatchApp/Film/Script/FilmScript.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QPointF>
#include <QStringList>

#include <memory>
#include <optional>

namespace Catch {
class CatchProvider;
class NotchDirector;
class NotchStage;
} // namespace Catch

namespace CatchApp {

class Encoder;

// Plays a film script frame by frame: applies the pointer's keys as they
// fall due, drives the real notch island through the catcher's scripted
// director (real jobs run), keeps the mock desk's state, draws each frame
// and hands it to the encoder and, for chosen times, to a still picture; at
// the end it writes the events file. Main thread only.
//
// Coordinates are desk points (1512 × 982, top left, y down); the island's
// are the same moved 326 points left.
class FilmMaker {
public:
    static constexpr qreal islandShift = 326;

    // What the pointer drags.
    struct Carrying {
        enum class Kind { nothing, files, result };
        Kind kind = Kind::nothing;
        QList<QUrl> files;  // desk files on their way to the island
        QUrl result;        // the job's file on its way out of the island
    };

    // The picture dragged under the pointer.
    struct Ghost {
        struct Flight {
            QRectF from;
            QRectF to;
            double start = 0;
        };
        QList<QImage> pictures;
        std::optional<QString> label;
        QSizeF size;
        QPointF offset;  // from the pointer to the ghost's centre
        std::optional<Flight> flight;
    };

    struct Event {
        double time = 0;
        QString what;
    };

    // provider: the tools the island offers (the application's, by default).
    FilmMaker(const FilmScript& script, const QList<DeskItem>& items,
              std::shared_ptr<Catch::CatchProvider> provider = nullptr);
    ~FilmMaker();

    // Renders the film to the output path (an MP4 unless stills only), its
    // stills and its events file. False when the encoder failed, a frame could
    // not be drawn or a job never came back; none, with the reason in
    // `error`, when the encoder cannot start.
    std::optional<bool> render(const QString& output, bool stillsOnly, QString* error);

    // Advances the film to time t.
    void step(double t);
    // Draws the frame at time t over the whole target (1920 × 1080 at any scale);
    // false when the desk pictures could not be made.
    bool drawFrame(double t, QImage& target);
    // The frame at time t as a picture, full size or at a tenth; null when it cannot be drawn.
    QImage frame(double t, bool full);

    // The pointer keys' actions at key time k.
    void click(bool add, double k);
    void press(double k);
    void release(double k);
    // Draws the desk pictures again when the desk state has changed.
    void drawDesk();

    // Where the pointer is at time t (remembers where it left each anchor).
    QPointF pointer(double t);
    // The desk point a key's anchor names.
    QPointF position(const FilmScript::Key& key) const;
    // The camera rectangle of a shot name for a layout.
    static QRectF shotRect(const QString& shot, const DeskLayout& layout);
    QRectF camera(double t) const;
    // The carried files' drawing at time t; a finished flight is forgotten.
    std::optional<FilmFrame::GhostDrawing> ghostDrawing(double t);
    bool showsCopy() const;

    // The picture shown for a file on the desk.
    static QImage icon(const QUrl& file);
    // The events file's text.
    static QByteArray eventsText(const QList<Event>& events);
    // The still of time t beside the output: "promo.mp4" → "promo.03.50.png".
    static QString stillPath(const QString& output, double seconds);
    static QString eventsPath(const QString& output);
    // The director's happenings, then the maker's events, stably sorted by time.
    QList<Event> allEvents() const;

    // `kesp --film SCRIPT OUT [--stills-only]`: true when the film was made.
    static bool run(const QStringList& arguments);

    // The density the desk is drawn at (2.4 for the film).
    void setDeskScale(qreal scale) { m_deskScale = scale; }

    const FilmScript& script() const { return m_script; }
    const DeskLayout& layout() const { return m_layout; }
    DeskState& state() { return m_state; }
    Catch::NotchDirector& director() { return *m_director; }
    const QList<Event>& events() const { return m_events; }
    const Carrying& carrying() const { return m_carrying; }
    const std::optional<Ghost>& ghost() const { return m_ghost; }
    // Puts a carried picture under the pointer (for pictures of the frame and their checks).
    void setGhost(const std::optional<Ghost>& ghost) { m_ghost = ghost; }
    QPointF point() const { return m_point; }
    void setPoint(const QPointF& point) { m_point = point; }
    const QImage& deskImage() const { return m_deskImage; }
    qint64 deskDrawings() const { return m_deskDrawings; }

private:
    // The item under the pointer: its number over the layout's items and the made files.
    std::optional<qsizetype> hit() const;
    const DeskItem* item(qsizetype n) const;
    QPointF toIsland(const QPointF& point) const { return point - QPointF(islandShift, 0); }
    void log(double time, const QString& what) { m_events.append({time, what}); }
    void printOffer() const;

    FilmScript m_script;
    std::unique_ptr<Catch::NotchDirector> m_director;
    std::unique_ptr<Catch::NotchStage> m_stage;
    DeskLayout m_layout;
    DeskState m_state;
    FilmDesk m_desk;
    qreal m_deskScale = 2.4;
    QImage m_deskImage;
    QImage m_blurredImage;
    QImage m_softened;
    QImage m_shade;
    QImage m_mask;
    std::optional<DeskState> m_deskDrawn;
    qint64 m_deskDrawings = 0;
    QImage m_icon;
    QPointF m_point{900, 760};
    QHash<qsizetype, QPointF> m_starts;
    double m_last = -1;
    Carrying m_carrying;
    std::optional<Ghost> m_ghost;
    QList<Event> m_events;
    std::optional<double> m_deliveredAt;
    QString m_deliveredName;
    QString m_deliveredSize;
    std::optional<qint64> m_deliveredBytes;
    QImage m_deliveredPicture;
    bool m_madeShown = false;
    FilmFrame::Cache m_frameCache;
};

} // namespace CatchApp
