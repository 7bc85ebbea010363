#include "Catch/Side/SideLabel.h"

#include "Catch/Island/IslandText.h"
#include "Catch/Side/SideText.h"

#include <QPainter>

#include <cmath>

namespace Catch {

SideLabel::SideLabel(const QString& text, const Style& style, QWidget* parent)
    : QWidget(parent), m_text(text), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(m_style.ideal ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  hasHeightForWidth() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    if (hasHeightForWidth()) {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    setAccessibleName(text);
}

void SideLabel::setColor(const QColor& color)
{
    m_style.color = color;
    update();
}

QFont SideLabel::baseFont() const { return SideText::font(m_style.pixels, m_style.weight, this, m_style.rounded); }

qreal SideLabel::idealWidth() const { return IslandText::width(m_text, baseFont(), this); }

QFont SideLabel::fontFor(qreal width) const
{
    QFont font = baseFont();
    if (m_style.minimumScale >= 1 || m_text.isEmpty())
        return font;
    // The largest size, in steps of a twentieth, at which the whole text fits.
    for (qreal scale = 1; scale >= m_style.minimumScale - 1e-9; scale -= 0.05) {
        QFont smaller = SideText::font(m_style.pixels * scale, m_style.weight, this, m_style.rounded);
        if (IslandText::wrapped(m_text, smaller, this, width, 1000).size() <= m_style.maxLines) {
            font = smaller;
            return font;
        }
    }
    return SideText::font(m_style.pixels * m_style.minimumScale, m_style.weight, this, m_style.rounded);
}

QStringList SideLabel::linesFor(qreal width) const
{
    if (m_style.ideal)
        return {m_text};
    const QFont font = fontFor(width);
    if (m_style.maxLines <= 1)
        return {IslandText::elided(m_text, font, this, width)};
    return IslandText::wrapped(m_text, font, this, width, m_style.maxLines);
}

QSize SideLabel::sizeHint() const
{
    const int w = int(std::ceil(idealWidth()));
    return {w, hasHeightForWidth() ? heightForWidth(w) : int(std::ceil(IslandText::lineHeight(baseFont(), this)))};
}

QSize SideLabel::minimumSizeHint() const
{
    if (m_style.ideal)
        return sizeHint();
    return {0, int(std::ceil(IslandText::lineHeight(baseFont(), this)))};
}

int SideLabel::heightForWidth(int width) const
{
    const QFont font = fontFor(width);
    const qsizetype count = std::max<qsizetype>(1, linesFor(width).size());
    return int(std::ceil(IslandText::lineHeight(font, this) * count));
}

void SideLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    IslandText::draw(painter, rect(), linesFor(width()), fontFor(width()), m_style.color);
}

} // namespace Catch
