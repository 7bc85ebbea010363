#include "ToolKit/Design/Controls/FrostProgress.h"

#include "ToolKit/Design/Access/FrostAccessible.h"

#include "ToolKit/Design/Surfaces/FrostPill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ToolKit {
namespace {

constexpr qreal kHeight = 6;
constexpr int fractionKey = 0;

// The part of the track the fraction fills; not a number fills none.
double clamped(double fraction)
{
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

} // namespace

FrostProgress::FrostProgress(double fraction, std::optional<FrostTone> tone, QWidget* parent)
    : FrostWidget(parent)
    , m_fraction(fraction)
    , m_tone(tone)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    motion().jump(fractionKey, clamped(fraction));
}

void FrostProgress::setFraction(double fraction)
{
    if (m_fraction == fraction)
        return;
    m_fraction = fraction;
    animate(fractionKey, clamped(fraction), Platform::Curve::ease(easeSeconds));
    FrostAccessible::announce(this);
}

double FrostProgress::shownFraction() const
{
    return std::clamp(motion().value(fractionKey, clamped(m_fraction)), 0.0, 1.0);
}

void FrostProgress::setTone(std::optional<FrostTone> tone)
{
    m_tone = tone;
    update();
}

qreal FrostProgress::filledWidth(qreal width, double fraction)
{
    qreal filled = width * fraction;
    // Not a number shows the empty bar.
    if (std::isnan(fraction) || fraction <= 0)
        filled = 0;
    else if (fraction > 1)
        filled = width;
    return std::max(filled, kHeight);
}

Frost::Token FrostProgress::barToken(std::optional<FrostTone> tone)
{
    if (!tone)
        return Frost::Token::accent;
    if (*tone == FrostTone::plain)
        return Frost::Token::text;
    return toneToken(*tone);
}

QSize FrostProgress::sizeHint() const
{
    return QSize(120, static_cast<int>(kHeight));
}

QSize FrostProgress::minimumSizeHint() const
{
    return QSize(static_cast<int>(kHeight), static_cast<int>(kHeight));
}

void FrostProgress::paint(QPainter& painter)
{
    const QRectF track(0, (height() - kHeight) / 2, width(), kHeight);
    const FrostPill pill;
    pill.fill(painter, track, Frost::border());
    const QRectF bar(track.topLeft(), QSizeF(filledWidth(track.width(), shownFraction()), kHeight));
    pill.fill(painter, bar, Frost::resolve(barToken(m_tone)));
}

} // namespace ToolKit
