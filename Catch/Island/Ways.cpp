/*
 * Lays out and paints a row of capsule buttons, one per way of a choice. frames() splits the row,
 * current() picks the button that is on, and paint() eases each button between off and on through
 * a value held in IslandTime, so that state outlives a single call. labelFont() works from
 * measured widths on the given device, which is why paint() passes its painter's own device for
 * both measuring and drawing.
 */
#include "Catch/Island/Ways.h"

#include "Catch/Island/IslandColors.h"
#include "Catch/Island/IslandText.h"
#include "Catch/Island/IslandTime.h"
#include "Catch/Panel/NotchModel.h"
#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>

#include <algorithm>

namespace Catch {
namespace {

constexpr qreal kTextSize = 10;
constexpr qreal kLeastScale = 0.7;

bool fits(const QString& text, const QFont& font, const QPaintDevice* device, qreal width)
{
    return IslandText::width(text, font, device) <= width;
}

} // namespace

QFont Ways::labelFont(const QString& text, qreal width, const QPaintDevice* device)
{
    // As large as fits the button, down to 70 %.
    QFont font = IslandText::font(kTextSize, QFont::DemiBold, device);
    const qreal natural = IslandText::width(text, font, device);
    if (natural <= width || natural <= 0)
        return font;
    // With 40 of room, a label 50 wide gets 10 * 0.8 = 8; one 80 wide would need 0.5, is held at
    // 0.7 and goes on at size 7.
    const qreal size = kTextSize * std::max(kLeastScale, width / natural);
    font = IslandText::font(size, QFont::DemiBold, device);
    if (fits(text, font, device, width))
        return font;
    // Inter runs wider than the buttons were drawn for: tighter letters, then
    // the family's narrower lighter weights, before anything smaller.
    for (const QFont::Weight weight : {QFont::DemiBold, QFont::Medium, QFont::Normal}) {
        for (const qreal tracking : {-0.15, -0.3, -0.45}) {
            font = IslandText::font(size, weight, device, tracking);
            if (fits(text, font, device, width))
                return font;
        }
    }
    // A label is never cut: what still does not fit is set smaller.
    qreal smaller = size;
    // The font comes in as the last one tried above, Normal at -0.45. Each step measures again,
    // and the factor of at most 0.97 makes it shrink even when the width is only just over.
    for (int step = 0; step < 8 && !fits(text, font, device, width); ++step) {
        smaller *= std::min(0.97, width / IslandText::width(text, font, device));
        font = IslandText::font(smaller, QFont::Normal, device, -0.45);
    }
    return font;
}

QList<QRectF> Ways::frames(const QRectF& row, int count)
{
    QList<QRectF> frames;
    if (count < 1)
        return frames;
    // A row 99 wide with three buttons gives (99 - 6) / 3 = 31 each, starting at 0, 34 and 68 from
    // its left. A row narrower than its gaps gives width 0, not a negative one.
    const qreal width = std::max<qreal>(0, (row.width() - spacing * (count - 1)) / count);
    for (int j = 0; j < count; ++j)
        frames << QRectF(row.left() + j * (width + spacing), row.top(), width, height);
    return frames;
}

int Ways::current(const NotchModel& model, const NotchChoice& choice, bool lit)
{
    if (lit && model.way())
        return *model.way();
    // indexOf gives -1 for a job that is not among the ways, which becomes 0.
    return std::max<int>(0, int(choice.ways.indexOf(choice.job)));
}

qreal Ways::labelRoom(const QRectF& button) { return button.width() - 2 * textInset; }

QString Ways::label(const CatchJob& way) { return way.job.option.value_or(way.job.title); }

// The closing dot keeps the prefix of tile 1 from also matching the keys of tile 10.
QString Ways::tracks(int index) { return QStringLiteral("way%1.").arg(index); }

void Ways::paint(QPainter& painter, const NotchModel& model, int index, const NotchChoice& choice, bool lit,
                 const QList<QRectF>& frames, IslandTime& time)
{
    const int now = current(model, choice, lit);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int j = 0; j < frames.size() && j < choice.ways.size(); ++j) {
        const QRectF& frame = frames[j];
        const double on = time.value(tracks(index) + QString::number(j), j == now ? 1 : 0,
                                     Platform::Curve::spring(0.22, 0.75));
        // A spring can run past its target, and 1.04 would turn the white's alpha below negative.
        const qreal shown = std::clamp(on, 0.0, 1.0);
        const QPainterPath capsule = Platform::ContinuousCorners::pill(frame);
        painter.fillPath(capsule, IslandColors::white(0.1 * (1 - shown)));
        painter.fillPath(capsule, IslandColors::at(IslandColors::teal(), shown));
        const QString text = label(choice.ways[j]);
        const qreal room = labelRoom(frame);
        const QFont font = labelFont(text, room, painter.device());
        const qreal line = IslandText::lineHeight(font, painter.device());
        IslandText::draw(painter, QRectF(frame.left() + textInset, frame.center().y() - line / 2, room, line),
                         {text}, font, on > 0.5 ? IslandColors::ink() : IslandColors::white(0.85), Qt::AlignHCenter);
    }
    painter.restore();
}

} // namespace Catch
