#include "Catch/Side/CatchModel.h"

namespace Catch {

CatchModel::CatchModel(QObject* parent) : QObject(parent) {}

std::unique_ptr<CatchModel> CatchModel::preview(const Stage& stage, const CatchFace& face, const QList<CatchJob>& spots,
                                                const QList<CatchRanker::Row>& rows, std::optional<int> hovered,
                                                CatchLook look)
{
    auto model = std::make_unique<CatchModel>();
    model->setStage(stage);
    model->setFace(face);
    model->setSpots(spots);
    model->setRows(rows);
    model->setHovered(hovered);
    model->setLook(look);
    model->setShown(true);
    return model;
}

// Every write signals, equal or not: the views rebuild from each.
#define KESP_SIDE_WRITE(field, value, signal) \
    field = value;                            \
    emit signal();                            \
    emit changed();

void CatchModel::setStage(const Stage& stage) { KESP_SIDE_WRITE(m_stage, stage, stageChanged) }
void CatchModel::setFace(const std::optional<CatchFace>& face) { KESP_SIDE_WRITE(m_face, face, faceChanged) }
void CatchModel::setSpots(const QList<CatchJob>& spots) { KESP_SIDE_WRITE(m_spots, spots, spotsChanged) }
void CatchModel::setRows(const QList<CatchRanker::Row>& rows) { KESP_SIDE_WRITE(m_rows, rows, rowsChanged) }
void CatchModel::setHovered(std::optional<int> hovered) { KESP_SIDE_WRITE(m_hovered, hovered, hoveredChanged) }
void CatchModel::setOverFace(bool over) { KESP_SIDE_WRITE(m_overFace, over, overFaceChanged) }
void CatchModel::setShown(bool shown) { KESP_SIDE_WRITE(m_shown, shown, shownChanged) }
void CatchModel::setSide(Side side) { KESP_SIDE_WRITE(m_side, side, sideChanged) }
void CatchModel::setLook(CatchLook look) { KESP_SIDE_WRITE(m_look, look, lookChanged) }
void CatchModel::setNote(const std::optional<ToolKit::ChipNote>& note) { KESP_SIDE_WRITE(m_note, note, noteChanged) }
void CatchModel::setStartedIn(const std::optional<StartedIn>& startedIn)
{
    KESP_SIDE_WRITE(m_startedIn, startedIn, startedInChanged)
}

#undef KESP_SIDE_WRITE

} // namespace Catch
