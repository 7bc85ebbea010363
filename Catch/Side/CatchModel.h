#pragma once

#include "Catch/Catcher/CatcherActions.h"
#include "Catch/Engine/CatchFace.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchLook.h"
#include "Catch/Engine/CatchRanker.h"
#include "Platform/Motion/Curve.h"
#include "ToolKit/Host/ChipNote.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace Catch {

// Everything the side panel shows: the stage of the catch, what it holds
// out, where the pointer is and what the user may do next. The side catcher
// is its only writer; the views read it and call its actions. Each published
// field signals on every write, also of an equal value, because the views
// rebuild from every write; the frames and the files are plain and signal
// nothing. The actions (CatcherActions, and run and close of its own) are the
// views' to call; the catcher sets them. Main thread only.
class CatchModel : public QObject, public CatcherActions {
    Q_OBJECT
public:
    struct Stage {
        enum class Kind { waiting, near, choosing, receiving, working, done, failed, undone };

        Kind kind = Kind::waiting;
        // working: the job's title; failed: the message; undone: what could
        // not be undone (empty when everything was).
        QString text;
        ToolKit::FileJobResult result;  // done only

        static Stage waiting() { return {}; }
        static Stage near() { return {Kind::near, {}, {}}; }
        static Stage choosing() { return {Kind::choosing, {}, {}}; }
        static Stage receiving() { return {Kind::receiving, {}, {}}; }
        static Stage working(const QString& title) { return {Kind::working, title, {}}; }
        static Stage done(const ToolKit::FileJobResult& result) { return {Kind::done, {}, result}; }
        static Stage failed(const QString& message) { return {Kind::failed, message, {}}; }
        static Stage undone(const QString& left = {}) { return {Kind::undone, left, {}}; }

        bool is(Kind k) const { return kind == k; }
        // Before a drop: the stages in which drags are followed.
        bool beforeDrop() const { return kind == Kind::waiting || kind == Kind::near; }

        friend bool operator==(const Stage&, const Stage&) = default;
    };

    enum class Side { left, right };

    // The application that was in front when the drag began.
    struct StartedIn {
        QString id;
        QString name;
        friend bool operator==(const StartedIn&, const StartedIn&) = default;
    };

    explicit CatchModel(QObject* parent = nullptr);

    // A shown model for pictures: the given stage, face, spots, rows, hovered
    // spot and look, everything else at its default.
    static std::unique_ptr<CatchModel> preview(const Stage& stage, const CatchFace& face, const QList<CatchJob>& spots,
                                               const QList<CatchRanker::Row>& rows, std::optional<int> hovered,
                                               CatchLook look);

    const Stage& stage() const { return m_stage; }
    const std::optional<CatchFace>& face() const { return m_face; }
    const QList<CatchJob>& spots() const { return m_spots; }
    const QList<CatchRanker::Row>& rows() const { return m_rows; }
    std::optional<int> hovered() const { return m_hovered; }
    bool overFace() const { return m_overFace; }
    bool shown() const { return m_shown; }
    Side side() const { return m_side; }
    CatchLook look() const { return m_look; }
    const std::optional<ToolKit::ChipNote>& note() const { return m_note; }
    const std::optional<StartedIn>& startedIn() const { return m_startedIn; }

    // A new stage and the curve the panel moves to it along; none: at once.
    void setStage(const Stage& stage, const std::optional<Platform::Curve>& motion = std::nullopt);
    // How the last stage written is to be shown.
    const std::optional<Platform::Curve>& stageMotion() const { return m_stageMotion; }
    void setFace(const std::optional<CatchFace>& face);
    void setSpots(const QList<CatchJob>& spots);
    void setRows(const QList<CatchRanker::Row>& rows);
    void setHovered(std::optional<int> hovered);
    void setOverFace(bool over);
    void setShown(bool shown);
    void setSide(Side side);
    void setLook(CatchLook look);
    void setNote(const std::optional<ToolKit::ChipNote>& note);
    void setStartedIn(const std::optional<StartedIn>& startedIn);

    // Plain fields: measured by the stage in its own top-left, y-down space.
    QHash<int, QRectF> spotFrames;
    QRectF faceFrame;
    QRectF contentFrame;
    QList<QUrl> files;

    // The panel's own actions; each does nothing until the catcher sets it.
    std::function<void(const CatchJob&)> run = [](const CatchJob&) {};
    std::function<void()> close = [] {};

signals:
    void stageChanged();
    void faceChanged();
    void spotsChanged();
    void rowsChanged();
    void hoveredChanged();
    void overFaceChanged();
    void shownChanged();
    void sideChanged();
    void lookChanged();
    void noteChanged();
    void startedInChanged();
    // After any of the above.
    void changed();

private:
    Stage m_stage;
    std::optional<Platform::Curve> m_stageMotion;
    std::optional<CatchFace> m_face;
    QList<CatchJob> m_spots;
    QList<CatchRanker::Row> m_rows;
    std::optional<int> m_hovered;
    bool m_overFace = false;
    bool m_shown = false;
    Side m_side = Side::right;
    CatchLook m_look = CatchLook::chip;
    std::optional<ToolKit::ChipNote> m_note;
    std::optional<StartedIn> m_startedIn;
};

} // namespace Catch
