#include "Catch/Island/NotchStage.h"

#include "Catch/Island/LiquidLayer.h"
#include "Catch/Panel/FilmClock.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Platform/Time/Clock.h"
#include "Platform/Time/TimerDisplayLink.h"
#include "ToolKit/Window/MenuText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace Catch {

NotchStage::NotchStage(NotchModel& model, NotchMotion& motion, QWidget* parent)
    : QWidget(parent), m_model(model), m_motion(motion), m_clock(&Platform::Clock::system())
{
    setFixedSize(NotchLayout::panel.toSize());
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    connect(&model, &NotchModel::willChange, this, [this] { m_leaning = false; });
    connect(&model, &NotchModel::leanChanged, this, [this] { m_leaning = true; });
    connect(&model, &NotchModel::changed, this, [this] { m_leaning ? leaned() : changed(); });
    connect(&motion, &NotchMotion::liquidChanged, this, &NotchStage::changed);
    m_time.setNow(m_clock->seconds());
    report(m_model.face() == NotchModel::Face::grid ? GridFace::frames(GridFace::layout(m_model, this))
                                                    : QHash<NotchTarget, QRectF>());
}

NotchStage::~NotchStage()
{
    if (m_link && m_link->isRunning())
        m_link->stop();
}

void NotchStage::setFilm(FilmClock* film)
{
    m_film = film;
    m_time.setFilm(film);
    m_underlay.reset();
    m_drawnSinceChange = false;
    update();
}

void NotchStage::setClock(const Platform::Clock& clock)
{
    m_clock = &clock;
    m_time.restart(clock.seconds());
    m_underlay.reset();
    m_drawnSinceChange = false;
}

void NotchStage::setDisplayLink(Platform::DisplayLink* link)
{
    if (m_link && m_link->isRunning())
        m_link->stop();
    m_link = link;
}

void NotchStage::changed()
{
    // Live values move from the moment of the change; the time is read here
    // and as a frame begins, never while drawing.
    m_time.setNow(m_clock->seconds());
    m_time.changed();
    m_underlay.reset();
    m_drawnSinceChange = false;
    // The frames follow the model at once, so the catcher's hit tests do not
    // wait for the next paint.
    if (!m_film) {
        const bool grid = m_model.face() == NotchModel::Face::grid;
        report(grid ? GridFace::frames(GridFace::layout(m_model, this)) : QHash<NotchTarget, QRectF>());
    }
    requestFrame();
}

std::optional<int> NotchStage::servedTile() const
{
    return m_model.working() ? m_model.working() : m_model.hovered();
}

bool NotchStage::overUnderlay() const
{
    return m_underlay && m_underlay->picture.devicePixelRatio() == devicePixelRatioF() &&
           servedTile() == m_underlay->tile.index;
}

void NotchStage::leaned()
{
    // The lean tilts and lights the aimed tile only; nothing is laid out anew.
    if (!overUnderlay() || !paced()) {
        requestFrame();
        return;
    }
    // A move that leaves the tile as it was drawn changes nothing on screen.
    if (m_model.lean() == m_underlay->lean)
        return;
    const QRectF now = TileView::area(m_model, m_underlay->tile, m_time, &m_underlay->kept);
    requestFrame(QRegion(m_underlay->drawn.toAlignedRect()) | QRegion(now.toAlignedRect()));
}

bool NotchStage::paced() const { return !m_film && !m_model.flat && isVisible() && updatesEnabled(); }

void NotchStage::requestFrame(const std::optional<QRegion>& part)
{
    // Off screen (the film, pictures) what is drawn is asked for explicitly.
    if (!paced()) {
        update();
        return;
    }
    if (!m_link) {
        m_ownLink = std::make_unique<Platform::TimerDisplayLink>(screen());
        m_link = m_ownLink.get();
    }
    // A change of the island after a rest is drawn at once, not a refresh
    // later: a hop from tile to tile shows before anything else happens
    // (CatcherLive's hopping drags). The pointer's moves on the aimed tile
    // (a part), and whatever else changes before the next refresh, wait for
    // that refresh. (Trembling on a tile with each move drawn at once after
    // a refresh that had nothing to draw cost 1.50 ms of processor a move,
    // bench/notch_tremble_bench.cpp at load about 30 on 8 cores, against
    // 0.47-0.64 kept to the refreshes.)
    if (!m_link->isRunning()) {
        m_link->start([this] { tick(); });
        if (!part) {
            update();
            return;
        }
    }
    if (part)
        m_pending |= *part;
    else
        m_wholePending = true;
}

void NotchStage::report(const QHash<NotchTarget, QRectF>& frames)
{
    m_frames = frames;
    m_model.setFrames(frames);
    if (m_film) {
        QHash<NotchTarget, QRectF> all = m_film->frames();
        for (auto it = frames.begin(); it != frames.end(); ++it)
            all.insert(it.key(), it.value());
        m_film->setFrames(all);
    }
}

QPainterPath NotchStage::outline() const { return IslandBody::shape(m_model, m_motion.liquid()).outline; }

void NotchStage::draw(QPainter& painter)
{
    drawStage(painter, std::nullopt);
    m_drawnSinceChange = true;
    m_time.drawn();
    keepMoving();
}

void NotchStage::drawStage(QPainter& painter, std::optional<int> leaveOut)
{
    m_time.setStill(m_model.flat);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const Liquid& liquid = m_motion.liquid();
    const bool done = m_model.face() == NotchModel::Face::done;
    const double solid = m_time.value(QStringLiteral("face.solid"), done ? 1 : 0, Platform::Curve::ease(0.22));
    LiquidLayer::paint(painter, liquid, m_model.notch(), solid);
    report(m_body.paint(painter, m_model, liquid, m_time, m_hovering, this, leaveOut));
    painter.restore();
}

void NotchStage::keepMoving()
{
    // Live movement only: the film and still pictures are drawn at set times.
    const bool filling = m_model.working() && m_model.face() == NotchModel::Face::grid;
    const bool live = !m_film && !m_model.flat;
    if (live)
        m_time.catchUp();
    m_moving = live && (m_time.moving() || filling);
    // With nothing moving the link runs on to the next refresh, which draws
    // what changed meanwhile or stops it.
    if (!m_moving)
        return;
    if (!m_link) {
        m_ownLink = std::make_unique<Platform::TimerDisplayLink>(screen());
        m_link = m_ownLink.get();
    }
    if (!m_link->isRunning())
        m_link->start([this] { tick(); });
}

void NotchStage::tick()
{
    m_time.setNow(m_clock->seconds());
    // A pointer that trembled back to where the tile was last drawn for
    // leaves nothing to draw. (The 1 px tremble of
    // bench/notch_tremble_bench.cpp: 27-29 % of a core drawing on every
    // refresh, 13-16 % without these.)
    const bool unchanged = m_underlay && m_model.hovered() == m_underlay->tile.index &&
                           m_model.lean() == m_underlay->lean;
    // While a job works on a tile, its fill moves and nothing else: the tile
    // alone is drawn, over the picture of the rest.
    const bool working = !m_wholePending && m_model.working() && overUnderlay();
    if (working)
        update(QRegion(m_underlay->drawn.toAlignedRect()) |
               QRegion(TileView::area(m_model, m_underlay->tile, m_time, &m_underlay->kept).toAlignedRect()));
    else if (m_moving || m_wholePending)
        update();
    else if (!m_pending.isEmpty() && !unchanged)
        update(m_pending);
    else if (m_link)
        m_link->stop();
    m_wholePending = false;
    m_pending = QRegion();
}

std::optional<int> NotchStage::restingTile()
{
    if (m_film || m_model.flat || m_model.face() != NotchModel::Face::grid)
        return std::nullopt;
    const std::optional<int> served = servedTile();
    if (!served || *served < 0 || *served >= m_model.choices().size())
        return std::nullopt;
    if (IslandBody::shape(m_model, m_motion.liquid()).opening < 1)
        return std::nullopt;
    // Only values that have been shown the present aim can say they are at rest.
    if (!m_drawnSinceChange)
        return std::nullopt;
    m_time.catchUp();
    if (m_time.moving())
        return std::nullopt;
    return served;
}

void NotchStage::paintWithUnderlay(QPainter& painter, int tile)
{
    // The stage without the tile, drawn as the whole stage would be; then the
    // tile over it, as the whole stage draws it last.
    const qreal scale = devicePixelRatioF();
    Underlay underlay;
    underlay.picture = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    underlay.picture.setDevicePixelRatio(scale);
    underlay.picture.fill(Qt::transparent);
    {
        QPainter below(&underlay.picture);
        drawStage(below, tile);
    }
    const GridFace::Layout layout = GridFace::layout(m_model, &underlay.picture);
    for (const TileView::Layout& each : layout.tiles) {
        if (each.index == tile)
            underlay.tile = each;
    }
    m_underlay = std::move(underlay);
    paintOverUnderlay(painter);
}

void NotchStage::paintOverUnderlay(QPainter& painter)
{
    painter.drawImage(QPointF(0, 0), m_underlay->picture);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    IslandBody::paintOver(painter, m_model, m_motion.liquid(), m_underlay->tile, m_time, &m_underlay->kept);
    painter.restore();
    m_underlay->drawn = TileView::area(m_model, m_underlay->tile, m_time, &m_underlay->kept);
    m_underlay->lean = m_model.lean();
    keepMoving();
}

void NotchStage::paintEvent(QPaintEvent*)
{
    // A frame shows the time it is drawn at.
    if (!m_film)
        m_time.setNow(m_clock->seconds());
    QPainter painter(this);
    // Nothing but the lean or a job's fill has changed since the picture
    // under the aimed or working tile was drawn (any other change lets it
    // go): the tile alone is drawn afresh, over the picture, in whatever
    // area is asked for.
    if (overUnderlay()) {
        paintOverUnderlay(painter);
        return;
    }
    m_underlay.reset();
    if (const std::optional<int> tile = restingTile()) {
        paintWithUnderlay(painter, *tile);
        return;
    }
    draw(painter);
}

QMenu* NotchStage::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (const std::optional<QString>& app = m_model.startedIn())
        connect(menu->addAction(QStringLiteral("Not while I'm in ") + ToolKit::MenuText::literal(*app)),
                &QAction::triggered, this, [this] { m_model.mute(); });
    connect(menu->addAction(QStringLiteral("Take an hour off")), &QAction::triggered, this,
            [this] { m_model.pause(); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Settings…")), &QAction::triggered, this, [this] { m_model.settings(); });
    return menu;
}

void NotchStage::contextMenuEvent(QContextMenuEvent* event)
{
    if (!outline().contains(event->pos())) {
        event->ignore();
        return;
    }
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

std::optional<DoneFace::Button> NotchStage::buttonAt(const QPointF& point) const
{
    if (m_model.face() != NotchModel::Face::done)
        return std::nullopt;
    const DoneFace::Layout layout = DoneFace::layout(m_model, this);
    if (layout.show && layout.show->contains(point))
        return DoneFace::Button::show;
    if (layout.undo && layout.undo->contains(point))
        return DoneFace::Button::undo;
    return std::nullopt;
}

bool NotchStage::onPicture(const QPointF& point) const
{
    return m_model.face() == NotchModel::Face::done && DoneFace::layout(m_model, this).thumb.contains(point);
}

void NotchStage::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const std::optional<DoneFace::Button> over = buttonAt(at);
    if (over != m_hovering) {
        m_hovering = over;
        m_underlay.reset();
        update();
    }
    if (m_dragFrom && (event->buttons() & Qt::LeftButton) &&
        (at - *m_dragFrom).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragFrom.reset();
        dragOut();
    }
}

void NotchStage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    m_pressed = buttonAt(at);
    if (onPicture(at))
        m_dragFrom = at;
}

void NotchStage::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<DoneFace::Button> pressed = m_pressed;
    m_pressed.reset();
    m_dragFrom.reset();
    if (event->button() != Qt::LeftButton || !pressed || buttonAt(event->position()) != pressed)
        return;
    // The result may change under the closures; read what they need first.
    const QList<QUrl> files = m_model.result() ? m_model.result()->files : QList<QUrl>();
    if (*pressed == DoneFace::Button::show)
        m_model.reveal(files);
    else
        m_model.undo();
}

void NotchStage::leaveEvent(QEvent*)
{
    if (m_hovering) {
        m_hovering.reset();
        m_underlay.reset();
        update();
    }
}

void NotchStage::dragOut()
{
    m_model.draggingOut();
    auto* drag = new QDrag(this);
    drag->setMimeData(DoneFace::dragData(m_model));
    const std::optional<NotchResult>& result = m_model.result();
    if (result && result->picture && !result->picture->isNull())
        drag->setPixmap(QPixmap::fromImage(result->picture->scaled(70, 54, Qt::KeepAspectRatioByExpanding,
                                                                  Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}

} // namespace Catch
