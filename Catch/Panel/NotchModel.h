#pragma once

#include "Catch/Catcher/CatcherActions.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/FileFacts.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Panel/NotchResult.h"
#include "Catch/Panel/NotchSpot.h"
#include "Catch/Panel/NotchTarget.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace Catch {

// The whole state of the panel at the notch, as the island views draw it.
// The catcher (or the film's driver) writes it; the views read every field,
// redraw on each change and write back only the frames of their tiles and
// ways. Main thread only; it holds no timers and does no work of its own.
//
// Every published field signals willChange() before it changes and its own
// signal (and changed()) after, also when the new value equals the old one.
// The actions (CatcherActions) are the views' to call; the catcher sets them.
class NotchModel : public QObject, public CatcherActions {
    Q_OBJECT
public:
    // In this order: the catcher treats idle, sensing and open together as
    // the phases before a job.
    enum class Phase { idle, sensing, open, working, done };
    enum class Face { grid, done };
    using Target = NotchTarget;

    // A tile under a point, and the way under it when there is one.
    struct Hit {
        int tile = 0;
        std::optional<int> way;

        friend bool operator==(const Hit&, const Hit&) = default;
    };

    explicit NotchModel(QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    Face face() const { return m_face; }
    const NotchSpot& notch() const { return m_notch; }
    const FileFacts& facts() const { return m_facts; }
    const QList<NotchChoice>& choices() const { return m_choices; }
    bool dealt() const { return m_dealt; }
    std::optional<int> hovered() const { return m_hovered; }
    std::optional<int> way() const { return m_way; }
    QSizeF lean() const { return m_lean; }
    std::optional<int> working() const { return m_working; }
    double fill() const { return m_fill; }
    const std::optional<NotchResult>& result() const { return m_result; }
    const std::optional<QString>& startedIn() const { return m_startedIn; }

    void setPhase(Phase phase);
    void setFace(Face face);
    void setNotch(const NotchSpot& notch);
    void setFacts(const FileFacts& facts);
    void setChoices(const QList<NotchChoice>& choices);
    void setDealt(bool dealt);
    void setHovered(std::optional<int> hovered);
    void setWay(std::optional<int> way);
    void setLean(const QSizeF& lean);
    void setWorking(std::optional<int> working);
    void setFill(double fill);
    void setResult(const std::optional<NotchResult>& result);
    void setStartedIn(const std::optional<QString>& startedIn);

    // Not published.
    bool flat = false;  // drawn for still pictures and the film
    // Frames of tiles and ways as the views last reported them, in panel coordinates.
    const QHash<Target, QRectF>& frames() const { return m_frames; }
    void setFrames(const QHash<Target, QRectF>& frames) { m_frames = frames; }

    // A new catch: the notch, the quick facts, the tiles and where the drag
    // began; no aim, no work, no result; the grid face, idle. The frames of
    // the last catch go too, so none can point at a tile that is not there.
    void startCatch(const NotchSpot& notch, const FileFacts& facts, const QList<NotchChoice>& choices,
                    const std::optional<QString>& startedIn);

    // The tile (and way) under a point: ways first, each grown by 2 points
    // to the sides and 3 up and down, then tiles grown by 5. A frame of a
    // tile or way that is not among the current choices is passed over.
    std::optional<Hit> hit(const QPointF& point) const;
    // The job a drop at this moment would run.
    std::optional<CatchJob> aimedJob() const;

signals:
    void willChange();
    void changed();
    void phaseChanged();
    void faceChanged();
    void notchChanged();
    void factsChanged();
    void choicesChanged();
    void dealtChanged();
    void hoveredChanged();
    void wayChanged();
    void leanChanged();
    void workingChanged();
    void fillChanged();
    void resultChanged();
    void startedInChanged();

private:
    template <typename T>
    void publish(T& field, const T& value, void (NotchModel::*signal)());

    Phase m_phase = Phase::idle;
    Face m_face = Face::grid;
    NotchSpot m_notch;
    FileFacts m_facts;
    QList<NotchChoice> m_choices;
    bool m_dealt = false;
    std::optional<int> m_hovered;
    std::optional<int> m_way;
    QSizeF m_lean{0, 0};
    std::optional<int> m_working;
    double m_fill = 0;
    std::optional<NotchResult> m_result;
    std::optional<QString> m_startedIn;
    QHash<Target, QRectF> m_frames;
};

} // namespace Catch
