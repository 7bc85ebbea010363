#include "Catch/Panel/NotchModel.h"

#include "Catch/Catcher/PublishField.h"
#include "Platform/Geometry/HalfOpen.h"

namespace Catch {

NotchModel::NotchModel(QObject* parent) : QObject(parent) {}

template <typename T>
void NotchModel::publish(T& field, const T& value, void (NotchModel::*signal)())
{
    emit willChange();
    publishField(*this, field, value, signal);
}

void NotchModel::setPhase(Phase phase) { publish(m_phase, phase, &NotchModel::phaseChanged); }
void NotchModel::setFace(Face face) { publish(m_face, face, &NotchModel::faceChanged); }
void NotchModel::setNotch(const NotchSpot& notch) { publish(m_notch, notch, &NotchModel::notchChanged); }
void NotchModel::setFacts(const FileFacts& facts) { publish(m_facts, facts, &NotchModel::factsChanged); }
void NotchModel::setChoices(const QList<NotchChoice>& choices) { publish(m_choices, choices, &NotchModel::choicesChanged); }
void NotchModel::setDealt(bool dealt) { publish(m_dealt, dealt, &NotchModel::dealtChanged); }
void NotchModel::setHovered(std::optional<int> hovered) { publish(m_hovered, hovered, &NotchModel::hoveredChanged); }
void NotchModel::setWay(std::optional<int> way) { publish(m_way, way, &NotchModel::wayChanged); }
void NotchModel::setLean(const QSizeF& lean) { publish(m_lean, lean, &NotchModel::leanChanged); }
void NotchModel::setWorking(std::optional<int> working) { publish(m_working, working, &NotchModel::workingChanged); }
void NotchModel::setFill(double fill) { publish(m_fill, fill, &NotchModel::fillChanged); }
void NotchModel::setResult(const std::optional<NotchResult>& result) { publish(m_result, result, &NotchModel::resultChanged); }
void NotchModel::setStartedIn(const std::optional<QString>& startedIn)
{
    publish(m_startedIn, startedIn, &NotchModel::startedInChanged);
}

void NotchModel::startCatch(const NotchSpot& notch, const FileFacts& facts, const QList<NotchChoice>& choices,
                            const std::optional<QString>& startedIn)
{
    m_frames.clear();
    setNotch(notch);
    setFacts(facts);
    setChoices(choices);
    setDealt(false);
    setHovered(std::nullopt);
    setWay(std::nullopt);
    setWorking(std::nullopt);
    setFill(0);
    setResult(std::nullopt);
    setFace(Face::grid);
    setPhase(Phase::idle);
    setStartedIn(startedIn);
}

std::optional<NotchModel::Hit> NotchModel::hit(const QPointF& point) const
{
    const auto isTile = [this](int tile) { return tile >= 0 && tile < m_choices.size(); };
    for (auto entry = m_frames.constBegin(); entry != m_frames.constEnd(); ++entry) {
        const Target& target = entry.key();
        if (target.kind != Target::Kind::way || !isTile(target.tile))
            continue;
        if (target.way < 0 || target.way >= m_choices[target.tile].ways.size())
            continue;
        if (Platform::HalfOpen::contains(entry.value().adjusted(-2, -3, 2, 3), point))
            return Hit{target.tile, target.way};
    }
    for (auto entry = m_frames.constBegin(); entry != m_frames.constEnd(); ++entry) {
        const Target& target = entry.key();
        if (target.kind != Target::Kind::tile || !isTile(target.tile))
            continue;
        if (Platform::HalfOpen::contains(entry.value().adjusted(-5, -5, 5, 5), point))
            return Hit{target.tile, std::nullopt};
    }
    return std::nullopt;
}

std::optional<CatchJob> NotchModel::aimedJob() const
{
    if (!m_hovered || *m_hovered < 0 || *m_hovered >= m_choices.size())
        return std::nullopt;
    const NotchChoice& tile = m_choices[*m_hovered];
    if (m_way && *m_way >= 0 && *m_way < tile.ways.size())
        return tile.ways[*m_way];
    return tile.job;
}

} // namespace Catch
