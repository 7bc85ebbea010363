#include "Catch/Island/TileView.h"

#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Island/LiquidFill.h"
#include "Catch/Island/TilePreview.h"
#include "Catch/Island/Ways.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchModel.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"
#include "Platform/Drawing/Tilt.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Catch {
namespace {

using Curve = Platform::Curve;

constexpr qreal kSpacing = 3;
constexpr qreal kTitleInset = 4;
constexpr qreal kTitleTop = 3;
constexpr qreal kSymbolSize = 13;   // the glyph's em; the symbol reads about 10.5 points
constexpr qreal kSymbolGap = 6;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kTitleLeastScale = 0.9;
constexpr qreal kHintSize = 10.5;
constexpr int kShortTitle = 18;     // titles shorter than this leave two lines for the hint
constexpr qreal kPreviewRadius = 13;
constexpr qreal kTilt = 12;         // degrees at the tile's edge
constexpr qreal kPerspective = 0.45;
// Room around a lit card for its shadows, and around any card for its movement and blur.
constexpr qreal kShadowMargin = 64;
constexpr qreal kMotionMargin = 16;

qreal unit(qreal v) { return std::clamp<qreal>(v, 0, 1); }

// Clear pixels kept around a picture cut to what shows: smoothing reaches a
// pixel beyond its place, and an edge that is clear there draws as the whole
// picture did.
constexpr int kClearEdge = 2;

// The pixels of a picture that are not fully clear; empty when none.
QRect visible(const QImage& picture)
{
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QString track(int index, const char* suffix) { return QStringLiteral("tile%1.%2").arg(index).arg(QLatin1String(suffix)); }

// The prefix of a tile's preview's own moving values.
QString previewTracks(int index) { return QStringLiteral("tile%1.shows.").arg(index); }

// Which job the tile names: the aimed way while lit or working, else its own.
CatchJob shownJob(const NotchModel& model, const NotchChoice& choice, bool litOrWorking)
{
    if (litOrWorking && model.way() && *model.way() >= 0 && *model.way() < choice.ways.size())
        return choice.ways[*model.way()];
    return choice.job;
}

// The tilt, the growth and the making room, before the blur.
QTransform turn(const TileView::Look& look, const QSizeF& lean, const QRectF& frame)
{
    const QPointF c = frame.center();
    const QTransform tilt = Platform::Tilt::transform(frame.size(), look.lit * lean.height() * -kTilt,
                                                      look.lit * lean.width() * kTilt, kPerspective);
    const qreal grow = 1 + 0.06 * look.lit - 0.1 * look.recede;
    return QTransform::fromTranslate(-frame.left(), -frame.top()) * tilt *
           QTransform::fromTranslate(frame.left(), frame.top()) * QTransform::fromTranslate(-c.x(), -c.y()) *
           QTransform::fromScale(grow, grow) * QTransform::fromTranslate(c.x(), c.y()) *
           QTransform::fromTranslate(look.roomX, look.roomY - 4 * look.lit);
}

// The drop into place, after the blur.
QTransform settle(const TileView::Look& look, const QRectF& frame)
{
    const QPointF c = frame.center();
    const qreal scale = 0.86 + 0.14 * look.deal;
    return QTransform::fromTranslate(0, (1 - look.deal) * -16) * QTransform::fromTranslate(-c.x(), -c.y()) *
           QTransform::fromScale(scale, scale) * QTransform::fromTranslate(c.x(), c.y());
}

void drawBadge(QPainter& p, const QRectF& preview)
{
    const QFont font = IslandText::font(8.5, QFont::ExtraBold, p.device(), 0.3);
    const QString text = QStringLiteral("SUGGESTED");
    const qreal line = IslandText::lineHeight(font, p.device());
    const QSizeF size(IslandText::width(text, font, p.device()) + 12, line + 4);
    const QRectF capsule(preview.right() - 5 - size.width(), preview.top() + 5, size.width(), size.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Platform::ContinuousCorners::pill(capsule), IslandColors::black(0.6));
    IslandText::draw(p, capsule.adjusted(6, 2, -6, -2), {text}, font, IslandColors::teal());
    p.restore();
}

// The card's content, in panel coordinates, before it moves: all of it but
// its gloss, its working fill and its borders.
void drawContent(QPainter& p, const NotchModel& model, const TileView::Layout& layout,
                 const TileView::States& states, const TileView::Look& look, IslandTime& time)
{
    const int index = layout.index;
    const NotchChoice& choice = model.choices()[index];
    const QColor tint = QColor::fromRgb(NotchCatalog::tint(index));
    const qreal lit = unit(look.lit);
    const QPainterPath card = Platform::ContinuousCorners::path(layout.frame, TileView::radius);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(card, Qt::IntersectClip);
    p.fillPath(card, IslandColors::white(0.06 + 0.07 * lit));

    // The preview, cut to its own rounded frame.
    p.save();
    p.setClipPath(Platform::ContinuousCorners::path(layout.preview, kPreviewRadius), Qt::IntersectClip);
    const TilePreview preview{NotchCatalog::preview(states.shown),
                              model.facts(),
                              states.active,
                              look.preview,
                              previewTracks(index),
                              tint,
                              choice.job.job.symbol};
    preview.paint(p, layout.preview, time);
    p.restore();
    if (index == 0 && model.choices().size() >= 2)
        drawBadge(p, layout.preview);

    Platform::SymbolTable::shared().draw(p, choice.job.job.symbol, layout.symbol, kSymbolSize, tint);
    IslandText::draw(p, layout.title, layout.titleLines, layout.titleFont, Qt::white);
    if (!layout.ways.isEmpty())
        Ways::paint(p, model, index, choice, states.active, layout.ways, time);
    else
        IslandText::draw(p, layout.hint, layout.hintLines, layout.hintFont, IslandColors::white(0.56));
    p.restore();
}

// Over the content: the gloss that follows the pointer over the lit tile
// (unless left out), the fill of a job at work, and the borders.
void finishCard(QPainter& p, const NotchModel& model, const TileView::Layout& layout, const TileView::States& states,
                const TileView::Look& look, IslandTime& time, bool withGloss)
{
    const int index = layout.index;
    const qreal lit = unit(look.lit);
    const QPainterPath card = Platform::ContinuousCorners::path(layout.frame, TileView::radius);
    if (withGloss && (states.lit || look.lit > 0.01)) {
        const QSizeF lean = model.lean();
        const QPointF centre(layout.frame.left() + (0.5 + lean.width()) * layout.frame.width(),
                             layout.frame.top() + (0.5 + lean.height()) * layout.frame.height());
        QRadialGradient shine(centre, 110);
        shine.setColorAt(0, IslandColors::white(0.22));
        shine.setColorAt(1, IslandColors::white(0));
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(p.opacity() * lit);
        p.fillPath(card, shine);
        p.restore();
    }
    if (model.working() == index) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(card, Qt::IntersectClip);
        LiquidFill::paint(p, layout.frame, model.fill(), time.now());
        p.restore();
    }

    const QColor resting = index == 0 ? IslandColors::at(IslandColors::teal(), 0.4) : IslandColors::white(0.08);
    const qreal ring = unit(look.ring);
    Platform::ContinuousCorners::innerBorder(p, layout.frame, TileView::radius, 1,
                                             IslandColors::at(resting, resting.alphaF() * (1 - ring)));
    Platform::ContinuousCorners::innerBorder(p, layout.frame, TileView::radius, 1,
                                             IslandColors::at(IslandColors::teal(), 0.8 * ring));
}

} // namespace

bool operator==(const TileView::Drawn& a, const TileView::Drawn& b)
{
    constexpr double kSame = 1e-3;
    return a.frame == b.frame && a.scale == b.scale && a.choice == b.choice && a.shown == b.shown &&
           a.active == b.active && a.badge == b.badge && a.way == b.way && a.facts == b.facts &&
           std::abs(a.lit - b.lit) <= kSame && std::abs(a.preview - b.preview) <= kSame;
}

TileView::States TileView::states(const NotchModel& model, int index)
{
    States s;
    const std::optional<int> hovered = model.hovered();
    const std::optional<int> working = model.working();
    s.lit = hovered == index && !working;
    s.recede = working && *working != index;
    s.active = s.lit || working == index;
    s.dimmed = hovered && !working && !s.lit;
    if (index >= 0 && index < model.choices().size())
        s.shown = shownJob(model, model.choices()[index], s.active);
    return s;
}

double TileView::Look::opacity() const { return unit(deal) * unit(1 - 0.84 * recede - 0.38 * dim); }

double TileView::Look::blur() const { return std::max((1 - deal) * 4 + recede * 2, 0.0); }

TileView::Look TileView::look(const NotchModel& model, int index, IslandTime& time)
{
    const States s = states(model, index);
    const std::optional<int> aimed = model.working() ? std::nullopt : model.hovered();
    const QSizeF room = NotchMath::makeRoom(index, aimed);
    const Curve aim = Curve::spring(0.4, 0.72);
    Look look;
    look.deal = model.dealt() ? time.value(track(index, "deal"), 1, Curve::spring(0.5, 0.7), NotchMath::arrival(index), 0.0)
                              : time.value(track(index, "deal"), 0, Curve::ease(0.12), 0, 0.0);
    look.lit = time.value(track(index, "lit"), s.lit ? 1 : 0, Curve::spring(0.24, 0.68), 0, 0.0);
    look.recede = time.value(track(index, "recede"), s.recede ? 1 : 0, Curve::ease(0.32), 0, 0.0);
    look.dim = time.value(track(index, "dim"), s.dimmed ? 1 : 0, aim, 0, 0.0);
    look.roomX = time.value(track(index, "roomx"), room.width(), aim, 0, 0.0);
    look.roomY = time.value(track(index, "roomy"), room.height(), aim, 0, 0.0);
    look.preview = time.value(track(index, "preview"), s.active ? 1 : 0, Curve::spring(0.5, 0.72), 0, 0.0);
    look.ring = model.working() == index ? 1 : unit(look.lit);
    return look;
}

TileView::Layout TileView::layout(const NotchModel& model, int index, const QRectF& frame, const QPaintDevice* device)
{
    Layout l;
    l.index = index;
    l.frame = frame;
    if (index < 0 || index >= model.choices().size())
        return l;
    const NotchChoice& choice = model.choices()[index];
    const States s = states(model, index);
    const qreal width = frame.width() - 2 * inset;
    l.preview = QRectF(frame.left() + inset, frame.top() + inset, width, previewHeight);

    // The title row: the symbol, then the shown job's title in up to two
    // lines, shrinking a little before it is cut.
    const qreal rowTop = l.preview.bottom() + kSpacing + kTitleTop;
    const qreal rowLeft = frame.left() + inset + kTitleInset;
    const qreal rowWidth = width - 2 * kTitleInset;
    const qreal textLeft = rowLeft + kSymbolSize + kSymbolGap;
    const qreal textWidth = rowWidth - kSymbolSize - kSymbolGap;
    const QString title = s.shown.job.title;
    l.titleFont = IslandText::font(kTitleSize, QFont::DemiBold, device);
    l.titleLines = IslandText::wrapped(title, l.titleFont, device, textWidth, 3);
    if (l.titleLines.size() > 2 ||
        std::any_of(l.titleLines.begin(), l.titleLines.end(),
                    [&](const QString& line) { return IslandText::width(line, l.titleFont, device) > textWidth; })) {
        l.titleFont = IslandText::font(kTitleSize * kTitleLeastScale, QFont::DemiBold, device);
    }
    l.titleLines = IslandText::wrapped(title, l.titleFont, device, textWidth, 2);
    const qreal titleHeight = l.titleLines.size() * IslandText::lineHeight(l.titleFont, device);
    const qreal ownHeight = std::max(kSymbolSize, titleHeight);
    l.title = QRectF(textLeft, rowTop + (ownHeight - titleHeight) / 2, textWidth, titleHeight);
    l.texts << Platform::PaintedText{
        .rect = l.title, .text = title, .font = l.titleFont, .alignment = Qt::AlignLeft | Qt::AlignTop, .lines = 2, .area = frame};
    l.symbol = QRectF(rowLeft, rowTop + (ownHeight - kSymbolSize) / 2, kSymbolSize, kSymbolSize);

    // Right under the title: a family's ways, or a hint that keeps to the
    // lines that fit in the card.
    const qreal levelTop = rowTop + ownHeight + kSpacing;
    const qreal floor = frame.bottom();
    if (choice.ways.size() >= 2) {
        l.ways = Ways::frames(QRectF(frame.left() + inset, levelTop, width, Ways::height), int(choice.ways.size()));
        // Each way's words, set whole in its button (Ways::paint).
        for (int j = 0; j < l.ways.size(); ++j) {
            const QRectF& button = l.ways.at(j);
            const QString text = Ways::label(choice.ways.at(j));
            const qreal room = Ways::labelRoom(button);
            const QFont font = Ways::labelFont(text, room, device);
            const qreal line = IslandText::lineHeight(font, device);
            l.texts << Platform::PaintedText{.rect = QRectF(button.left() + Ways::textInset,
                                                            button.center().y() - line / 2, room, line),
                                             .text = text,
                                             .font = font,
                                             .alignment = Qt::AlignHCenter | Qt::AlignTop,
                                             .area = button};
        }
    } else {
        l.hintFont = IslandText::font(kHintSize, QFont::Normal, device);
        const qreal line = IslandText::lineHeight(l.hintFont, device);
        // Never more lines than the card has room for below a wrapped title.
        const int room = std::max(1, int(std::floor((floor - levelTop) / line + 1e-6)));
        const int lines = std::min(title.size() < kShortTitle ? 2 : 1, room);
        l.hintLines = IslandText::wrapped(NotchCatalog::hint(choice.job), l.hintFont, device, rowWidth, lines);
        l.hint = QRectF(rowLeft, levelTop, rowWidth, l.hintLines.size() * line);
        l.texts << Platform::PaintedText{.rect = QRectF(rowLeft, levelTop, rowWidth, lines * line),
                                         .text = NotchCatalog::hint(choice.job),
                                         .font = l.hintFont,
                                         .alignment = Qt::AlignLeft | Qt::AlignTop,
                                         .lines = lines,
                                         .area = frame};
    }
    return l;
}

QTransform TileView::motion(const Look& look, const QSizeF& lean, const QRectF& frame)
{
    return turn(look, lean, frame) * settle(look, frame);
}

QRectF TileView::area(const NotchModel& model, const Layout& layout, IslandTime& time, const Kept* kept)
{
    const Look look = TileView::look(model, layout.index, time);
    const qreal margin = unit(look.lit) > 0 ? kShadowMargin : kMotionMargin;
    const QRectF around = kept && !kept->shadows.isNull() && unit(look.lit) > 0
                              ? kept->shadowed
                              : layout.frame.adjusted(-margin, -margin, margin, margin);
    const QRectF moved =
        look.blur() > 0.05
            ? settle(look, layout.frame)
                  .mapRect(around.adjusted(-kMotionMargin, -kMotionMargin, kMotionMargin, kMotionMargin))
            : motion(look, model.lean(), layout.frame).mapRect(around);
    // A pixel more for what smoothing and antialiasing spill.
    return moved.adjusted(-1, -1, 1, 1);
}

void TileView::paint(QPainter& painter, const NotchModel& model, const Layout& layout, IslandTime& time, Kept* kept)
{
    if (layout.index < 0 || layout.index >= model.choices().size())
        return;
    const States s = states(model, layout.index);
    const Look look = TileView::look(model, layout.index, time);
    const double opacity = look.opacity();
    if (opacity <= 0)
        return;

    // The card, and under a lit card its two shadows, as one picture that then moves.
    const qreal lit = unit(look.lit);
    const qreal margin = lit > 0 ? kShadowMargin : kMotionMargin;
    const QRectF around = layout.frame.adjusted(-margin, -margin, margin, margin);
    const qreal scale = Platform::Layer::scaleOf(painter);
    const int index = layout.index;
    const NotchChoice& choice = model.choices()[index];
    const bool badge = index == 0 && model.choices().size() >= 2;
    Drawn drawn{layout.frame, scale, choice, s.shown, s.active, badge, model.way(), model.facts(), look.lit, look.preview};
    const auto still = [&] { return time.resting(previewTracks(index)) && time.resting(Ways::tracks(index)); };
    // A working tile's fill moves on every refresh, but it lies over the
    // card's content, which is kept as any other's. (The working tile drawn
    // alone on each refresh, bench/notch_working_bench.cpp at load 4-17 on 8
    // cores: 13-19 % of a core with its content drawn afresh each time,
    // 6.1-7.5 % kept.) A film's tiles are never taken to be still.
    const bool keeping = kept && !kept->content.isNull() && kept->still && kept->drawn == drawn && still();
    QImage content;
    if (keeping) {
        content = kept->content;
    } else {
        Platform::Layer fresh(layout.frame, scale);
        drawContent(fresh.painter(), model, layout, s, look, time);
        fresh.end();
        content = fresh.image();
    }
    Platform::Layer card(layout.frame, scale, content);
    finishCard(card.painter(), model, layout, s, look, time, true);
    card.end();
    QImage shadows;
    QRectF shadowed = around;
    std::optional<Platform::Layer> lifted;
    if (lit > 0) {
        if (keeping && !kept->shadows.isNull()) {
            shadows = kept->shadows;
            shadowed = kept->shadowed;
        } else {
            // The shadows fall from the card without its gloss, so that they
            // stay where they are while the gloss alone follows the pointer.
            Platform::Layer bare(layout.frame, scale, content);
            finishCard(bare.painter(), model, layout, s, look, time, false);
            bare.end();
            Platform::Layer cast(around, scale);
            Platform::DropShadow::draw(cast.painter(), bare, IslandColors::black(0.42 * lit), 18, QPointF(0, 10));
            Platform::DropShadow::draw(cast.painter(), bare, IslandColors::at(IslandColors::teal(), 0.2 * lit), 14,
                                       QPointF(0, 0));
            cast.end();
            // Where the shadows thin out to nothing the picture is clear; it
            // is cut to where they show (and the card), keeping a clear edge
            // for the smoothing of the moves to take, so there is less of it
            // to move on every refresh. (With the aimed tile not cut to the
            // island where it lies inside it, IslandBody::paintOver: the
            // pointer circling on a tile, bench/notch_tremble_bench.cpp, cost
            // 29 % of a core uncut, 21-24 % cut.)
            const QRect shown = visible(cast.image()).united(
                QRectF((layout.frame.topLeft() - cast.region().topLeft()) * scale, layout.frame.size() * scale)
                    .toAlignedRect());
            const QRect cut = shown.adjusted(-kClearEdge, -kClearEdge, kClearEdge, kClearEdge)
                                  .intersected(cast.image().rect());
            shadows = cast.image().copy(cut);
            shadowed = QRectF(cast.region().topLeft() + QPointF(cut.topLeft()) / scale, QSizeF(cut.size()) / scale);
        }
        lifted.emplace(shadowed, scale, shadows);
        card.drawOnto(lifted->painter());
        lifted->end();
    }
    // What is kept again keeps what it was drawn from: the values move on
    // from those, not from the last refresh's.
    if (kept && !keeping)
        *kept = Kept{content, shadows, shadowed, std::move(drawn), still()};
    else if (kept)
        *kept = Kept{content, shadows, shadowed, kept->drawn, true};
    const Platform::Layer& whole = lifted ? *lifted : card;

    const double blur = look.blur();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (blur > 0.05) {
        // Blurred after the tilt and the rise, before the drop into place.
        Platform::Layer turned(around.adjusted(-kMotionMargin, -kMotionMargin, kMotionMargin, kMotionMargin), painter);
        turned.painter().setTransform(turn(look, model.lean(), layout.frame), true);
        whole.drawOnto(turned.painter());
        turned.end();
        turned.setImage(Platform::Blur::gaussian(turned.image(), blur * turned.scale()));
        painter.setTransform(settle(look, layout.frame), true);
        turned.drawOnto(painter, opacity);
    } else {
        painter.setTransform(motion(look, model.lean(), layout.frame), true);
        whole.drawOnto(painter, opacity);
    }
    painter.restore();
}

} // namespace Catch
