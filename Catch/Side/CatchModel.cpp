#include "Catch/Side/CatchModel.h"

#include "Catch/Catcher/PublishField.h"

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

void CatchModel::setStage(const Stage& stage, const std::optional<Platform::Curve>& motion)
{
    m_stageMotion = motion;
    publishField(*this, m_stage, stage, &CatchModel::stageChanged);
}
void CatchModel::setFace(const std::optional<CatchFace>& face)
{
    publishField(*this, m_face, face, &CatchModel::faceChanged);
}
void CatchModel::setSpots(const QList<CatchJob>& spots)
{
    publishField(*this, m_spots, spots, &CatchModel::spotsChanged);
}
void CatchModel::setRows(const QList<CatchRanker::Row>& rows)
{
    publishField(*this, m_rows, rows, &CatchModel::rowsChanged);
}
void CatchModel::setHovered(std::optional<int> hovered)
{
    publishField(*this, m_hovered, hovered, &CatchModel::hoveredChanged);
}
void CatchModel::setOverFace(bool over) { publishField(*this, m_overFace, over, &CatchModel::overFaceChanged); }
void CatchModel::setShown(bool shown) { publishField(*this, m_shown, shown, &CatchModel::shownChanged); }
void CatchModel::setSide(Side side) { publishField(*this, m_side, side, &CatchModel::sideChanged); }
void CatchModel::setLook(CatchLook look) { publishField(*this, m_look, look, &CatchModel::lookChanged); }
void CatchModel::setNote(const std::optional<ToolKit::ChipNote>& note)
{
    publishField(*this, m_note, note, &CatchModel::noteChanged);
}
void CatchModel::setStartedIn(const std::optional<StartedIn>& startedIn)
{
    publishField(*this, m_startedIn, startedIn, &CatchModel::startedInChanged);
}

} // namespace Catch
