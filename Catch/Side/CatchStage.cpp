#include "Catch/Side/CatchStage.h"

#include "Catch/Side/Bubble.h"
#include "Catch/Side/CatchPanelSize.h"
#include "Catch/Side/ChoiceList.h"
#include "Catch/Side/DoneCard.h"
#include "Catch/Side/HintCapsule.h"
#include "Catch/Side/NoteCard.h"
#include "Catch/Side/SideFace.h"
#include "Catch/Side/SideMotion.h"
#include "Catch/Side/SidePictures.h"
#include "Catch/Side/SpotCard.h"
#include "ToolKit/Window/MenuText.h"

#include <QGraphicsOpacityEffect>
#include <QMenu>

#include <algorithm>

namespace Catch {
namespace {

using StageKind = CatchModel::Stage::Kind;
using Eyes = ToolKit::ChipPortrait::Eyes;
using Mouth = ToolKit::ChipPortrait::Mouth;

constexpr qreal kStagePadding = 6;
constexpr qreal kStageSpacing = 12;
constexpr qreal kColumnSpacing = 8;

bool attentive(const CatchModel& model) { return model.hovered().has_value() || model.overFace() || model.note(); }

} // namespace

CatchStage::CatchStage(CatchModel& model, Frames frames, QWidget* parent)
    : QWidget(parent), m_model(model), m_frames(std::move(frames))
{
    setFixedSize(CatchPanelSize::width, CatchPanelSize::height);
    setAttribute(Qt::WA_TranslucentBackground);
    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_content->setGeometry(rect());
    m_fade = new QGraphicsOpacityEffect(m_content);
    m_content->setGraphicsEffect(m_fade);
    m_pictures = new SidePictures(this);
    m_face = new SideFace(m_content);
    m_face->menu = [this](QWidget* owner) { return faceMenu(m_model, owner); };

    m_motion.jump(kShown, model.shown() ? 1 : 0);
    m_motion.jump(kNear, model.stage().is(StageKind::near) ? 1 : 0);
    m_motion.jump(kOver, model.overFace() ? 1 : 0);
    m_motion.jump(kArms, expression(model).arms);
    m_motion.jump(kCard, 1);
    m_shownStage = model.stage();
    m_shownHovered = model.hovered();
    m_shownOver = model.overFace();
    connect(&model, &CatchModel::changed, this, &CatchStage::rebuild);
    connect(&m_motion, &Platform::Animator::frame, this, &CatchStage::relayout);
    // A picture that came in may change a card's size.
    connect(m_pictures, &SidePictures::ready, this, &CatchStage::relayout);
    rebuild();
}

void CatchStage::drive(const Platform::Clock& clock, Platform::DisplayLink* link, bool reduceMotion)
{
    m_motion.drive(clock, link, reduceMotion);
    relayout();
}

CatchStage::Expression CatchStage::expression(const CatchModel& model)
{
    Expression e{Eyes::open, Mouth::smile, 0};
    switch (model.stage().kind) {
    case StageKind::working:
    case StageKind::receiving:
        e = {Eyes::shut, Mouth::open, 0};
        break;
    case StageKind::done:
        e = {Eyes::happy, Mouth::smile, 0.8};
        break;
    case StageKind::failed:
        e = {Eyes::open, Mouth::smile, 0};
        break;
    case StageKind::undone:
        e = {Eyes::happy, Mouth::smile, 0};
        break;
    case StageKind::near:
        e = {attentive(model) ? Eyes::happy : Eyes::open, Mouth::open, 0.55};
        break;
    case StageKind::waiting:
    case StageKind::choosing:
        e = {attentive(model) ? Eyes::happy : Eyes::open, Mouth::smile, 0};
        break;
    }
    if (model.face() && model.face()->chip == QStringLiteral("noir"))
        e.mouth = Mouth::none;
    if (model.hovered() || model.overFace())
        e.arms = 1;
    return e;
}

QString CatchStage::hint(const CatchModel& model)
{
    if (model.overFace())
        return QStringLiteral("Let go for every choice");
    const qsizetype extra = model.rows().size() - model.spots().size();
    const QString name = model.face() && !model.face()->name.isEmpty() ? model.face()->name : QStringLiteral("me");
    if (extra < 1)
        return QStringLiteral("Or drop on %1 to choose").arg(name);
    return QStringLiteral("Or drop on %1 for %2 more").arg(name).arg(extra);
}

QString CatchStage::faceName(const CatchModel& model)
{
    return model.face() && !model.face()->name.isEmpty() ? model.face()->name : QStringLiteral("Chip");
}

QMenu* CatchStage::faceMenu(CatchModel& model, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QPointer<CatchModel> at(&model);
    if (model.startedIn())
        menu->addAction(QStringLiteral("Not while I'm in ") + ToolKit::MenuText::literal(model.startedIn()->name),
                        [at] {
                            if (at)
                                at->mute();
                        });
    menu->addAction(QStringLiteral("Take an hour off"), [at] {
        if (at)
            at->pause();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Settings…"), [at] {
        if (at)
            at->settings();
    });
    return menu;
}

qreal CatchStage::opacity() const { return std::clamp(m_motion.value(kShown), 0.0, 1.0); }

qreal CatchStage::offset() const
{
    const qreal away = (1 - m_motion.value(kShown)) * slide;
    return m_model.side() == CatchModel::Side::right ? away : -away;
}

void CatchStage::rebuild()
{
    const bool shown = m_model.shown();
    m_motion.animate(kShown, shown ? 1 : 0,
                     shown ? Platform::Curve::spring(0.38, 0.7) : Platform::Curve::easeInOut(0.18));
    // A stage change moves the face and swaps the card along the curve it
    // came with; the pointer coming onto a spot or the face moves the face
    // along the pointer's.
    const bool staged = m_model.stage() != m_shownStage;
    const bool pointed = m_model.hovered() != m_shownHovered || m_model.overFace() != m_shownOver;
    const std::optional<Platform::Curve> change = staged ? m_model.stageMotion() : std::nullopt;
    m_shownStage = m_model.stage();
    m_shownHovered = m_model.hovered();
    m_shownOver = m_model.overFace();
    const bool near = m_model.stage().is(StageKind::near);
    if (staged)
        move(kNear, near ? 1 : 0, change);
    m_motion.animate(kOver, m_model.overFace() ? 1 : 0, SideMotion::pointer());

    SideFace::Look look;
    if (m_model.look() == CatchLook::chip && m_model.face())
        look.chip = m_model.face()->chip;
    look.symbol = m_model.spots().isEmpty() ? QStringLiteral("tray.and.arrow.down") : m_model.spots().first().job.symbol;
    look.lit = m_model.hovered().has_value() || m_model.overFace() || near;
    const Expression e = expression(m_model);
    look.eyes = e.eyes;
    look.mouth = e.mouth;
    if (staged)
        move(kArms, e.arms, change);
    else if (pointed)
        m_motion.animate(kArms, e.arms, SideMotion::pointer());
    look.arms = std::clamp(m_motion.value(kArms, e.arms), 0.0, 1.0);
    m_face->setLook(look);
    m_face->setAccessibleName(faceName(m_model));

    rebuildCard(change);
    relayout();
}

void CatchStage::move(int key, double target, const std::optional<Platform::Curve>& curve)
{
    if (curve)
        m_motion.animate(key, target, *curve);
    else
        m_motion.jump(key, target);
}

qreal CatchStage::fade(const QWidget* card)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(card->graphicsEffect());
    return effect && effect->isEnabled() ? effect->opacity() : 1;
}

void CatchStage::setFade(QWidget* card, qreal opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
    // A card at rest is drawn straight, not through a picture of its own.
    if (opacity >= 1) {
        if (effect)
            card->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(card);
        card->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max<qreal>(0, opacity));
}

void CatchStage::retire(QWidget* card, const std::optional<Platform::Curve>& change)
{
    int key = kLeaving;
    const QList<int> used = m_leavingCards.values();
    while (used.contains(key))
        ++key;
    if (!change || key >= kArrival) {
        // A card may be gone while its own click is still being answered.
        card->hide();
        card->deleteLater();
        return;
    }
    // Going, it takes no more clicks.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->clearFocus();
    m_leavingCards.insert(card, key);
    m_motion.jump(key, card == m_card ? std::clamp(m_motion.value(kCard, 1), 0.0, 1.0) : 1.0);
    m_motion.animate(key, 0, *change);
}

void CatchStage::sweepLeavingCards()
{
    for (auto it = m_leavingCards.begin(); it != m_leavingCards.end();) {
        if (!m_motion.moving(it.value())) {
            it.key()->hide();
            it.key()->deleteLater();
            it = m_leavingCards.erase(it);
        } else {
            setFade(it.key(), std::clamp(m_motion.value(it.value()), 0.0, 1.0));
            ++it;
        }
    }
}

void CatchStage::rebuildCard(const std::optional<Platform::Curve>& change)
{
    const bool spots = !m_model.note() && m_model.stage().is(StageKind::near);
    if (spots) {
        if (m_card) {
            retire(m_card, change);
            m_card = nullptr;
        }
        m_cardStage = m_model.stage();
        m_cardHadNote = false;
        syncSpots();
        return;
    }
    // Any other card: the spots go.
    for (SpotCard* spot : std::as_const(m_spots))
        dismiss(spot);
    m_spots.clear();
    if (m_hint) {
        m_hint->hide();
        m_hint->deleteLater();
        m_hint = nullptr;
    }

    const auto& note = m_model.note();
    const CatchModel::Stage& stage = m_model.stage();
    bool same = m_card && m_cardHadNote == note.has_value();
    if (same && note)
        same = m_cardNote == note->id;
    if (same && !note)
        same = m_cardStage == stage && (!stage.is(StageKind::choosing) || m_cardRows == m_model.rows());
    if (same)
        return;

    if (m_card)
        retire(m_card, change);
    QPointer<CatchModel> model(&m_model);
    const auto close = [model] {
        if (model)
            model->close();
    };
    QWidget* card = nullptr;
    if (note) {
        card = new NoteCard(*note, *m_pictures, close, m_content);
    } else {
        switch (stage.kind) {
        case StageKind::waiting:
            card = new Bubble(QStringLiteral("Over here!"), QStringLiteral("Bring it closer"), false, m_content);
            break;
        case StageKind::near:
            break;
        case StageKind::choosing:
            card = new ChoiceList(m_model, CatchPanelSize::height, m_content);
            break;
        case StageKind::receiving:
            card = new Bubble(QStringLiteral("Getting it…"), QString(), true, m_content);
            break;
        case StageKind::working:
            card = new Bubble(QStringLiteral("On it…"), stage.text, true, m_content);
            break;
        case StageKind::done: {
            const QList<QUrl> files = stage.result.files;
            card = new DoneCard(
                stage.result, *m_pictures,
                [model, files] {
                    if (model)
                        model->reveal(files);
                },
                [model] {
                    if (model)
                        model->undo();
                },
                close,
                [model] {
                    if (model)
                        model->draggingOut();
                },
                m_content);
            break;
        }
        case StageKind::failed:
            card = new Bubble(QStringLiteral("Sorry"), stage.text, false, m_content);
            break;
        case StageKind::undone:
            card = new Bubble(QStringLiteral("Undone"),
                              stage.text.isEmpty() ? QStringLiteral("Everything's as it was") : stage.text, false,
                              m_content);
            break;
        }
    }
    m_card = card;
    m_cardStage = stage;
    m_cardHadNote = note.has_value();
    m_cardNote = note ? note->id : QString();
    m_cardRows = m_model.rows();
    // The new card fades in along the change's curve.
    move(kCard, 1, std::nullopt);
    if (card && change) {
        m_motion.jump(kCard, 0);
        m_motion.animate(kCard, 1, *change);
    }
    if (card)
        card->show();
}

int CatchStage::arrivalKey(const QString& id)
{
    if (const auto found = m_arrivalKeys.constFind(id); found != m_arrivalKeys.constEnd())
        return *found;
    int key = kArrival;
    const QList<int> used = m_arrivalKeys.values() + m_leaving.values();
    while (used.contains(key))
        key += 4;
    m_arrivalKeys.insert(id, key);
    return key;
}

void CatchStage::dismiss(SpotCard* spot)
{
    const int key = m_arrivalKeys.take(spot->job().id());
    m_leaving.insert(spot, key);
    m_motion.jump(key + 2, 1);
    m_motion.animate(key + 2, 0, Platform::Curve::easeInOut(0.1));
}

void CatchStage::sweepLeaving()
{
    for (auto it = m_leaving.begin(); it != m_leaving.end();) {
        const double fade = m_motion.value(it.value() + 2, 0);
        it.key()->setFade(fade);
        if (fade <= 0 && !m_motion.moving(it.value() + 2)) {
            it.key()->hide();
            it.key()->deleteLater();
            it = m_leaving.erase(it);
        } else {
            ++it;
        }
    }
}

void CatchStage::syncSpots()
{
    const bool right = m_model.side() == CatchModel::Side::right;
    QList<SpotCard*> kept;
    QHash<QString, SpotCard*> old;
    for (SpotCard* spot : std::as_const(m_spots))
        old.insert(spot->job().id(), spot);
    const QList<CatchJob>& jobs = m_model.spots();
    for (int i = 0; i < jobs.size(); ++i) {
        const QString id = jobs[i].id();
        const bool lit = m_model.hovered() == i;
        SpotCard* spot = old.take(id);
        if (!spot) {
            // A spot keeps its identity by its job while the list changes;
            // a new one arrives after the ones before it.
            spot = new SpotCard(jobs[i], i == 0, lit, right, m_content);
            const int key = arrivalKey(id);
            m_motion.jump(key, 0);
            m_motion.animate(key, 1, Platform::Curve::spring(0.34, 0.7), 0.04 * i);
            m_motion.jump(key + 1, lit ? 1 : 0);
            spot->show();
        }
        m_motion.animate(arrivalKey(id) + 1, lit ? 1 : 0, Platform::Curve::spring(0.22, 0.62));
        spot->setBest(i == 0);
        spot->setLit(lit);
        spot->setRight(right);
        kept.append(spot);
    }
    for (SpotCard* gone : std::as_const(old))
        dismiss(gone);
    m_spots = kept;
    if (!m_hint) {
        m_hint = new HintCapsule(m_content);
        m_hint->show();
    }
    m_hint->setText(hint(m_model), m_model.overFace());
}

QSizeF CatchStage::spotsColumnSize() const
{
    qreal width = m_hint ? m_hint->capsuleSize().width() : 0;
    qreal height = 0;
    for (const SpotCard* spot : m_spots) {
        width = std::max<qreal>(width, spot->cardSize().width());
        height += spot->cardSize().height() + kColumnSpacing;
    }
    if (m_hint)
        height += m_hint->sizeHint().height();
    else if (!m_spots.isEmpty())
        height -= kColumnSpacing;
    return {width, height};
}

void CatchStage::layoutSpots(const QRectF& column, bool right)
{
    qreal y = column.top();
    for (SpotCard* spot : std::as_const(m_spots)) {
        const QSize size = spot->cardSize();
        const qreal x = right ? column.right() - size.width() : column.left();
        spot->setGeometry(QRect(int(x) - SideCard::bleed, int(y) - SideCard::bleed, size.width() + 2 * SideCard::bleed,
                                size.height() + 2 * SideCard::bleed));
        const int key = m_arrivalKeys.value(spot->job().id(), -1);
        spot->setArrival(m_motion.value(key, 1));
        spot->setGrowth(m_motion.value(key + 1, spot->lit() ? 1 : 0));
        y += size.height() + kColumnSpacing;
    }
    if (m_hint) {
        const QSize size = m_hint->sizeHint();
        const qreal x = right ? column.right() - size.width() : column.left();
        m_hint->setGeometry(QRect(int(x), int(y), size.width(), size.height()));
    }
}

void CatchStage::relayout()
{
    const bool right = m_model.side() == CatchModel::Side::right;
    const qreal shift = offset();
    const qreal seen = opacity();
    m_content->setGeometry(QRect(int(std::round(shift)), 0, width(), height()));
    m_fade->setOpacity(seen);
    m_content->setVisible(seen > 0.001);

    // The face at the outer edge, the card area on its inner side, both
    // centred up and down.
    const int side = m_face->side();
    const QRectF face(right ? width() - kStagePadding - side : kStagePadding, (height() - side) / 2.0, side, side);
    m_face->setGeometry(face.toRect().adjusted(-SideFace::room, -SideFace::room, SideFace::room, SideFace::room));
    const double near = m_motion.value(kNear);
    const double over = std::clamp(m_motion.value(kOver), 0.0, 1.5);
    m_face->setPose(1 + 0.04 * near * (1 - over) + 0.14 * over, near * (right ? -5 : 5));

    QSizeF area;
    auto* card = qobject_cast<SideCard*>(m_card.data());
    if (card)
        area = card->cardSize();
    else if (!m_spots.isEmpty() || m_hint)
        area = spotsColumnSize();
    const qreal x = right ? face.left() - kStageSpacing - area.width() : face.right() + kStageSpacing;
    const QRectF content(std::round(x), std::round((height() - area.height()) / 2), area.width(), area.height());
    if (card)
        card->setGeometry(content.toRect().adjusted(-SideCard::bleed, -SideCard::bleed, SideCard::bleed,
                                                    SideCard::bleed));
    else
        layoutSpots(content, right);
    if (m_card)
        setFade(m_card, std::clamp(m_motion.value(kCard, 1), 0.0, 1.0));
    sweepLeaving();
    sweepLeavingCards();
    m_face->setArms(std::clamp(m_motion.value(kArms), 0.0, 1.0));

    const QPointF at(shift, 0);
    QHash<int, QRectF> spots;
    for (int i = 0; i < m_spots.size(); ++i)
        spots.insert(i, QRectF(m_spots[i]->geometry().adjusted(SideCard::bleed, SideCard::bleed, -SideCard::bleed,
                                                                 -SideCard::bleed))
                            .translated(at));
    report(spots, face.translated(at), area.isEmpty() ? QRectF() : content.translated(at));
    update();
}

void CatchStage::report(const QHash<int, QRectF>& spots, const QRectF& face, const QRectF& content)
{
    auto now = std::make_tuple(spots, face, content);
    if (m_reported && *m_reported == now)
        return;
    m_reported = now;
    if (m_frames)
        m_frames(spots, face, content);
}

} // namespace Catch
