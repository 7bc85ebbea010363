#pragma once

#include "Catch/Side/CatchModel.h"
#include "Platform/Motion/Animator.h"
#include "ToolKit/Character/ChipPortrait.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QMenu;

namespace Platform {
class Clock;
class DisplayLink;
}

namespace Catch {

class HintCapsule;
class SideCard;
class SideFace;
class SidePictures;
class SpotCard;

// The side panel's content over the whole 580 x 460 panel: the face at the
// panel's outer edge and beside it the one card that fits the model's stage,
// sliding in and out with `shown`, the face growing and tilting as the
// pointer comes near. It reads the model and calls its actions; it changes
// nothing itself. After each layout it reports the frames of the spots, the
// face and the card area in its own top-left, y-down space, when they changed.
class CatchStage : public QWidget {
    Q_OBJECT
public:
    using Frames = std::function<void(const QHash<int, QRectF>& spots, const QRectF& face, const QRectF& content)>;

    // The slide distance while not shown.
    static constexpr qreal slide = 240;

    CatchStage(CatchModel& model, Frames frames, QWidget* parent = nullptr);

    // Runs the motion on a given clock and display link (tests, pictures).
    void drive(const Platform::Clock& clock, Platform::DisplayLink* link, bool reduceMotion);

    struct Expression {
        ToolKit::ChipPortrait::Eyes eyes;
        ToolKit::ChipPortrait::Mouth mouth;
        double arms;
        friend bool operator==(const Expression&, const Expression&) = default;
    };
    // The character's expression for the model as it is.
    static Expression expression(const CatchModel& model);
    // The line under the spots.
    static QString hint(const CatchModel& model);
    // The face's menu: "Not while I'm in …" when the drag began in an
    // application, "Take an hour off", a divider, "Settings…".
    static QMenu* faceMenu(CatchModel& model, QWidget* parent);
    // The face's accessible name.
    static QString faceName(const CatchModel& model);

    SideFace* face() const { return m_face; }
    // The card shown now (a spot column shows no single card).
    QWidget* card() const { return m_card; }
    const QList<SpotCard*>& spotCards() const { return m_spots; }
    HintCapsule* hintCapsule() const { return m_hint; }
    SidePictures& pictures() const { return *m_pictures; }
    // Where the content sits now: its slide offset and opacity.
    qreal offset() const;
    qreal opacity() const;
    // Cards of an earlier stage still fading out.
    QList<QWidget*> leavingCards() const { return m_leavingCards.keys(); }
    // How opaque a card is drawn now: 1 unless it fades in or out.
    static qreal fade(const QWidget* card);

    // Lays everything out at the animated values of now and reports frames.
    void relayout();

private:
    // Cards fading out take keys from kLeaving up; spots from kArrival up.
    enum Key { kShown = 1, kNear, kOver, kTilt, kCard, kArms, kLeaving = 20, kArrival = 100 };

    void rebuild();
    // `change`: the curve of the stage change that brings a new card; none
    // swaps it at once.
    void rebuildCard(const std::optional<Platform::Curve>& change);
    // Moves a value along a curve, or puts it there at once without one.
    void move(int key, double target, const std::optional<Platform::Curve>& curve);
    // Lets a card of the stage before fade out along the change's curve, then go.
    void retire(QWidget* card, const std::optional<Platform::Curve>& change);
    void sweepLeavingCards();
    static void setFade(QWidget* card, qreal opacity);
    void syncSpots();
    void layoutSpots(const QRectF& column, bool right);
    QSizeF spotsColumnSize() const;
    void report(const QHash<int, QRectF>& spots, const QRectF& face, const QRectF& content);
    int arrivalKey(const QString& id);
    // Lets a spot fade out, then goes.
    void dismiss(SpotCard* spot);
    void sweepLeaving();

    CatchModel& m_model;
    Frames m_frames;
    Platform::Animator m_motion;
    QWidget* m_content;
    QGraphicsOpacityEffect* m_fade;
    SideFace* m_face;
    SidePictures* m_pictures;
    QPointer<QWidget> m_card;
    QList<SpotCard*> m_spots;
    HintCapsule* m_hint = nullptr;
    // Each spot's tracks: arrival at its key, growth at key + 1, leaving at key + 2.
    QHash<QString, int> m_arrivalKeys;
    // Spots fading out, with their keys.
    QHash<SpotCard*, int> m_leaving;
    // What the card was built from.
    std::optional<CatchModel::Stage> m_cardStage;
    QString m_cardNote;
    QList<CatchRanker::Row> m_cardRows;
    bool m_cardHadNote = false;
    // Cards fading out, with their keys.
    QHash<QWidget*, int> m_leavingCards;
    // The stage and pointer the face was last moved to.
    CatchModel::Stage m_shownStage;
    std::optional<int> m_shownHovered;
    bool m_shownOver = false;
    // The last frames reported.
    std::optional<std::tuple<QHash<int, QRectF>, QRectF, QRectF>> m_reported;
};

} // namespace Catch
